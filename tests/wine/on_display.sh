#!/usr/bin/env bash
# on_display.sh COMMAND [ARGS...]: runs COMMAND on a virtual display of its
# own, for test programs that make windows but play no user (the unit tests'
# pictures of windows and page turns), which would otherwise find no display
# and skip what they test.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/session.sh"
e2e_with_display "$@"
exec "$@"
