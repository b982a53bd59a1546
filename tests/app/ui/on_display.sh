#!/bin/sh
# Runs one window test as a user meets the program: on a virtual display of
# its own (xvfb-run), under a window manager (openbox), in a fixed language
# and time zone. Listing the tests needs no display.
set -u
for arg in "$@"; do
  [ "$arg" = "--gtest_list_tests" ] && exec "$@"
done
# A display that xvfb-run -a takes while another test's server is still
# leaving it refuses this test's clients; nothing has run yet then, so the
# test gets another display. The mark tells: xvfb-run's own status may be
# that of its clean-up.
if [ "${VEMO_ON_DISPLAY:-}" != 1 ]; then
  mark=$(mktemp)
  trap 'rm -f "$mark"' EXIT
  tries=5
  while :; do
    rm -f "$mark"
    VEMO_ON_DISPLAY=1 VEMO_NO_DISPLAY_MARK="$mark" \
      xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
    status=$?
    tries=$((tries - 1))
    [ -e "$mark" ] && [ "$tries" -gt 0 ] || exit "$status"
  done
fi
export LANG=C.UTF-8 TZ=Europe/Prague
# The test starts once the window manager has taken the screen: openbox
# writes to the pipe when its start-up is done. Only a manager that ends
# stops the wait: on a busy machine the start takes as long as it takes,
# and the test's own CTest entry holds the only time limit.
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkfifo "$dir/ready"
openbox --sm-disable --startup "sh -c 'echo > $dir/ready'" >"$dir/openbox.log" 2>&1 &
manager=$!
sh -c "read line < '$dir/ready'" &
reader=$!
while kill -0 "$reader" 2>/dev/null; do
  if ! kill -0 "$manager" 2>/dev/null; then
    kill "$reader" 2>/dev/null
    cat "$dir/openbox.log" >&2
    echo "on_display.sh: the window manager did not start" >&2
    [ -n "${VEMO_NO_DISPLAY_MARK:-}" ] && touch "$VEMO_NO_DISPLAY_MARK"
    exit 1
  fi
  sleep 0.05
done
"$@"
status=$?
kill "$manager" 2>/dev/null
wait "$manager" 2>/dev/null
exit $status
