#!/usr/bin/env python3
"""Helpers of the generic engine's end-to-end tests.

  zorsetup_state.py reg FILE.reg...     registry export(s) -> one sorted line per value
                                        ("KEY|NAME|DATA", "KEY|" for a key without values)
  zorsetup_state.py plan PLAN.json      what the plan says the machine will hold:
                                        "d C-relative folder", "f file", "l shortcut|target|arguments|
                                        working folder|icon,index" and "r KEY|NAME|TYPE|DATA" as
                                        reg query shows values ("s" instead of "r": a value removed)
"""
import json
import sys


def reg_lines(paths):
    lines = set()
    for path in paths:
        raw = open(path, 'rb').read()
        text = raw.decode('utf-16') if raw[:2] in (b'\xff\xfe', b'\xfe\xff') else raw.decode('utf-8', 'replace')
        key, pending, has_values = None, '', False
        for line in text.splitlines():
            if pending:
                line = pending + line.strip()
                pending = ''
            if line.endswith('\\') and not line.startswith('['):
                pending = line[:-1]
                continue
            if line.startswith('[') and line.endswith(']'):
                if key is not None and not has_values:
                    lines.add(key + '|')
                key, has_values = line[1:-1], False
            elif key is not None and '=' in line and not line.startswith('#'):
                name, _, data = line.partition('=')
                lines.add('%s|%s|%s' % (key, name, data))
                has_values = True
        if key is not None and not has_values:
            lines.add(key + '|')
    return sorted(lines)


def c_relative(path):
    if path[:3].upper() != 'C:\\':
        raise SystemExit('not on C: ' + path)
    return path[3:].replace('\\', '/')


def plan_lines(path):
    plan = json.load(open(path, encoding='utf-8'))
    out = []
    for folder in plan['folders']:
        out.append('d ' + c_relative(folder['path']))
    for f in plan['files']:
        out.append('f ' + c_relative(f['target']))
    for link in plan['shortcuts']:
        out.append('f ' + c_relative(link['link']))
        icon = link.get('icon', '')
        if icon:
            icon += ',%d' % link.get('iconIndex', 0)
        out.append('l %s|%s|%s|%s|%s' % (c_relative(link['link']), link['target'], link.get('arguments', ''),
                                         link.get('workingFolder', ''), icon))
    for value in plan['registry'] + plan['uninstall']['values']:
        data = value.get('data', '')
        if value['type'] == 'REG_DWORD' and data != '':
            data = '0x%x' % int(data)
        out.append('%s %s\\%s|%s|%s|%s' % ('r' if value['action'] == 'set' else 's', value['root'], value['key'],
                                           value['name'], value['type'], data))
    return sorted(out)


def main():
    if len(sys.argv) >= 3 and sys.argv[1] == 'reg':
        print('\n'.join(reg_lines(sys.argv[2:])))
    elif len(sys.argv) == 3 and sys.argv[1] == 'plan':
        print('\n'.join(plan_lines(sys.argv[2])))
    else:
        sys.exit(__doc__)


main()
