#!/usr/bin/env bash
# The generic engine's wizard prints its licence, in one prefix:
#
#   zorsetup_wizard_print.sh <ZorSetup.exe> <zorpack> <lumaglimpse_testkit.exe>
#
# A PostScript printer writing to a file is the prefix's default printer.
# On the licence page (English) Alt+P opens the print dialog and Enter
# prints; the wizard takes no input meanwhile. The file holds as many pages
# as the licence's lines fill (an A4 page of that printer holds 71 lines of
# the licence's font; Notely's licence is one page) and the licence's text,
# all of it; the wizard is in front again, still on the licence page with
# Next locked until "I accept". Escape and Yes then end it with exit code 2,
# nothing installed.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/zorsetup_wizard_lib.sh"
e2e_with_display "$@"
wizard_start_test zorsetup_wizard_print "$@"

# Outside C:, so that the snapshots do not see it.
ps=$products/licence.ps
added=$(kit add-printer "$ps") && pass "a PostScript file printer is the default" ||
  e2e_die "the PostScript file printer could not be set up in the prefix: $added"
lines_per_page=71
licence_lines=$(wc -l <"$notely_dir/files/en/License.txt")
want_pages=$(((licence_lines + lines_per_page - 1) / lines_per_page))

# ps_text FILE: the characters the PostScript file draws, page after page,
# without white space. Wine's driver draws each glyph by its name: an Adobe
# name, uniXXXX, or (its quirk) uni00A0 for the space and uni00AD for the
# hyphen. A name not known here comes out as <name>.
ps_text() {
  python3 - "$1" <<'PY'
import re, sys
names = {"space": " ", "exclam": "!", "quotedbl": '"', "numbersign": "#", "dollar": "$", "percent": "%",
         "ampersand": "&", "quotesingle": "'", "parenleft": "(", "parenright": ")", "asterisk": "*", "plus": "+",
         "comma": ",", "hyphen": "-", "period": ".", "slash": "/", "colon": ":", "semicolon": ";", "less": "<",
         "equal": "=", "greater": ">", "question": "?", "at": "@", "bracketleft": "[", "backslash": "\\",
         "bracketright": "]", "underscore": "_", "copyright": "\u00a9", "uni00A0": " ", "uni00AD": "-"}
for i, digit in enumerate("zero one two three four five six seven eight nine".split()):
    names[digit] = str(i)
out = []
for name in re.findall(r"^/(\S+) glyphshow$", open(sys.argv[1], encoding="latin-1").read(), re.M):
    if name in names:
        out.append(names[name])
    elif len(name) == 1:
        out.append(name)
    elif re.fullmatch(r"uni[0-9A-F]{4}", name):
        out.append(chr(int(name[3:], 16)))
    else:
        out.append("<%s>" % name)
sys.stdout.write(re.sub(r"\s", "", "".join(out)))
PY
}

pkg=$(notely 2.0)
before=$(full_snapshot)
wizard_run "$pkg"
to_licence
expect "Print is there and Next is locked" \
  wait "$short" "$W" 1205 "text=$(text 1008)" + wait "$short" "$W" 1 disabled
keys "Alt+P prints" alt+p
print_dialog=Print
if expect "the print dialog opens" window "$long" "$print_dialog" shown; then
  bmp=$shots/6-print-dialog.bmp
  kit photo "$short" "$print_dialog" shown "Z:${bmp//\//\\}" >/dev/null && convert "$bmp" "${bmp%.bmp}.png" &&
    rm -f "$bmp" || fail "could not photograph the print dialog"
  # Modal to the wizard: a Cancel or Next under it would end or move the
  # wizard while the dialog still runs on its thread.
  expect "the wizard takes no input while the dialog shows" wait "$short" "$W" 0 disabled
  kit send-keys "$short" "$print_dialog" enter >/dev/null
  expect "Enter prints and closes it" window "$long" "$print_dialog" gone
fi
# The spooler writes the file as the document ends; wait for its end.
for _ in $(seq $((long * 10))); do
  grep -qs '^%%EOF' "$ps" && break
  sleep 0.1
done
if [[ ! -f $ps ]]; then
  fail "the printer wrote no file"
elif ! grep -qs '^%%EOF' "$ps"; then
  fail "the printed document has no end"
else
  pages=$(grep -c '^%%Page:' "$ps")
  [[ $pages == "$want_pages" ]] && pass "the licence's $licence_lines lines printed on $pages page(s)" ||
    fail "$pages page(s) printed for the licence's $licence_lines lines, wanted $want_pages"
  printed=$(ps_text "$ps")
  want_text=$(tr -d ' \t\r\n' <"$notely_dir/files/en/License.txt")
  [[ $printed == "$want_text" ]] && pass "the printout holds the licence's text, all of it and nothing else" ||
    fail "the printout's text is \"$printed\", not the licence's \"$want_text\""
  cp "$ps" "$shots/licence.ps"
fi
expect "the wizard stays on the licence page, in front and taking input again, Next locked, nothing accepted" \
  window "$short" "$W" foreground + wait "$short" "$W" 0 enabled \
  + wait "$short" "$W" 1100 "text=$(text 1400)" + wait "$short" "$W" 1 disabled \
  + wait "$short" "$W" 1204 checked + wait "$short" "$W" 1203 unchecked
shot "6-license-printed"
keys "Enter while the licence is not accepted does nothing" enter
expect "still on the licence page" wait "$short" "$W" 1203 visible + wait "$short" "$W" 1 disabled

keys "Escape asks before leaving" escape
expect "the question" window "$long" "owned-by:$W" shown
kit send-keys "$short" "owned-by:$W" enter >/dev/null
wizard_exit 2 "leaving on the licence page after printing"
same_snapshot "$(grep -v '^f windows/temp/' <<<"$before")" "$(full_snapshot | grep -v '^f windows/temp/')" \
  "nothing was installed"

e2e_finish
