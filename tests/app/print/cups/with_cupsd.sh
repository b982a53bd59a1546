#!/bin/sh
# Runs one print test against a print server of its own: a private cupsd
# with its own configuration, spool and socket, and raw queues whose bytes a
# capture backend appends to files. No system printer is ever touched, and
# the server ends with the test. For the test it exports
#   CUPS_SERVER       the private server's socket
#   VEMO_CAPTURE_DIR  where queue Q writes its jobs, to Q.prn
# Queues: "rawcap" (the default) and "second". Listing the tests needs no
# server.
set -u
for arg in "$@"; do
  [ "$arg" = "--gtest_list_tests" ] && exec "$@"
done
for tool in cupsd lpadmin lpstat; do
  command -v "$tool" >/dev/null 2>&1 || PATH="$PATH:/usr/sbin"
done
if ! command -v cupsd >/dev/null 2>&1; then
  echo "with_cupsd.sh: cupsd not found (Debian package cups-daemon)" >&2
  exit 1
fi

T=$(mktemp -d)
chmod 755 "$T"
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$T"
}
trap cleanup EXIT
mkdir -p "$T/etc" "$T/spool/tmp" "$T/cache" "$T/state" "$T/log" "$T/run" "$T/out" \
  "$T/serverbin/backend"
for dir in daemon notifier filter; do
  [ -d "/usr/lib/cups/$dir" ] && ln -s "/usr/lib/cups/$dir" "$T/serverbin/$dir"
done

# The capture backend: without arguments it names itself; else it appends
# the job's file (or its standard input) to the file of its device URI.
cat >"$T/serverbin/backend/capture" <<'BACKEND'
#!/bin/sh
if [ $# -eq 0 ]; then
  echo 'file capture "Unknown" "Capture"'
  exit 0
fi
out=${DEVICE_URI#capture:}
if [ $# -ge 6 ]; then cat "$6" >>"$out"; else cat >>"$out"; fi
BACKEND
chmod 755 "$T/serverbin/backend/capture"

user=lp
group=lp
if [ "$(id -u)" -ne 0 ]; then
  user=$(id -un)
  group=$(id -gn)
fi
chown "$user" "$T/out" 2>/dev/null || true
chmod 777 "$T/out"

cat >"$T/etc/cups-files.conf" <<CONF
ServerRoot $T/etc
RequestRoot $T/spool
TempDir $T/spool/tmp
CacheDir $T/cache
StateDir $T/state
ErrorLog $T/log/error_log
AccessLog $T/log/access_log
PageLog $T/log/page_log
DataDir /usr/share/cups
ServerBin $T/serverbin
User $user
Group $group
CONF
cat >"$T/etc/cupsd.conf" <<CONF
Listen $T/run/cups.sock
WebInterface No
Browsing Off
DefaultAuthType None
LogLevel warn
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF

conf="-c $T/etc/cupsd.conf -s $T/etc/cups-files.conf"
if ! cupsd -t $conf >"$T/log/check" 2>&1; then
  cat "$T/log/check" >&2
  exit 1
fi
cupsd -f $conf &
pid=$!
export CUPS_SERVER="$T/run/cups.sock"
# Up once it answers (lpstat -r succeeds either way: its words tell); only
# a server that ends stops the wait, and the test's own CTest entry holds
# the only time limit.
until lpstat -r 2>/dev/null | grep -q "is running"; do
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "with_cupsd.sh: the private cupsd did not start" >&2
    cat "$T/log/error_log" >&2 2>/dev/null
    exit 1
  fi
  sleep 0.1
done
for queue in rawcap second; do
  lpadmin -p "$queue" -E -v "capture:$T/out/$queue.prn" || exit 1
done
lpadmin -d rawcap || exit 1
export VEMO_CAPTURE_DIR="$T/out"

"$@"
status=$?
[ $status -ne 0 ] && cat "$T/log/error_log" >&2 2>/dev/null
exit $status
