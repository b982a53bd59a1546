#!/bin/sh
# Runs one window test as a user meets the program: on a virtual display of
# its own (xvfb-run), under a window manager (openbox), in a fixed language
# and time zone. Listing the tests needs no display.
set -u
for arg in "$@"; do
  [ "$arg" = "--gtest_list_tests" ] && exec "$@"
done
if [ "${VEMO_ON_DISPLAY:-}" != 1 ]; then
  VEMO_ON_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
export LANG=C.UTF-8 TZ=Europe/Prague
# The test starts once the window manager has taken the screen: openbox
# writes to the pipe when its start-up is done. The time limit only guards
# against a manager that never starts.
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkfifo "$dir/ready"
openbox --sm-disable --startup "sh -c 'echo > $dir/ready'" >"$dir/openbox.log" 2>&1 &
manager=$!
if ! timeout 120 sh -c "read line < '$dir/ready'"; then
  cat "$dir/openbox.log" >&2
  echo "on_display.sh: the window manager did not start" >&2
  kill "$manager" 2>/dev/null
  exit 1
fi
"$@"
status=$?
kill "$manager" 2>/dev/null
wait "$manager" 2>/dev/null
exit $status
