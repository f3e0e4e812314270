#!/usr/bin/env bash
# A 1 GB file uploaded and downloaded through our FTP engine (hg_ftp_transfer, passive mode) and
# with curl (-T / -o) against the same vsftpd on 127.0.0.1; the median of several runs each.
# vsftpd runs as root from a generated configuration with a private folder, so run this as root.
# Last line: "upload_vs_curl X download_vs_curl Y", each curl's seconds / ours (1.0 = as fast);
# the goal is at least 0.9 for both. The files (4 GB at the peak) live in memory (/dev/shm), or in
# $HG_BENCH_DIR, so that the disk takes no part in the figures.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${HG_BUILD_DIR:-build}"
runs="${HG_BENCH_RUNS:-7}"
size="${HG_BENCH_SIZE:-1G}"
HG_BUILD_DIR="$build_dir" scripts/build.sh >/dev/null
ours="$PWD/$build_dir/bin/hg_ftp_transfer"
for tool in curl /usr/sbin/vsftpd; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/deps.sh)"; exit 1; }
done
[[ $(id -u) -eq 0 ]] || { echo "vsftpd needs root here"; exit 1; }

work="$(mktemp -d -p "${HG_BENCH_DIR:-/dev/shm}")"
server=""
cleanup() {
  if [[ -n "$server" ]]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
export HARROWGLEAM_ROOT="$work/state"
mkdir -p "$HARROWGLEAM_ROOT" "$work/root/pub" "$work/empty" "$work/ours" "$work/curl"
chown ftp "$work/root/pub"
chmod 555 "$work/root"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat >"$work/vsftpd.conf" <<CONF
listen=YES
listen_ipv6=NO
listen_address=127.0.0.1
listen_port=$port
background=NO
anonymous_enable=YES
local_enable=NO
no_anon_password=YES
anon_root=$work/root
write_enable=YES
anon_upload_enable=YES
anon_other_write_enable=YES
anon_umask=022
secure_chroot_dir=$work/empty
seccomp_sandbox=NO
isolate=NO
isolate_network=NO
CONF
/usr/sbin/vsftpd "$work/vsftpd.conf" &
server=$!
for _ in $(seq 100); do
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
  sleep 0.1
done

head -c "$size" /dev/urandom >"$work/data.bin"
url="ftp://127.0.0.1:$port/pub"
our_upload() { "$ours" upload 127.0.0.1 "$port" anonymous "" "$work/data.bin" /pub --passive; }
curl_upload() { curl -sS -T "$work/data.bin" "$url/data.bin"; }
our_download() { "$ours" download 127.0.0.1 "$port" anonymous "" /pub/data.bin "$work/ours" --passive; }
curl_download() { curl -sS -o "$work/curl/data.bin" "$url/data.bin"; }

source bench/timing.sh
# Runs alternate between the two clients, so both meet the same load of a shared machine.
for _ in $(seq "$runs"); do
  time_of our_upload >>"$work/our_up"
  time_of curl_upload >>"$work/curl_up"
  time_of our_download >>"$work/our_down"
  time_of curl_download >>"$work/curl_down"
done
our_up=$(median <"$work/our_up")
curl_up=$(median <"$work/curl_up")
our_down=$(median <"$work/our_down")
curl_down=$(median <"$work/curl_down")
want=$(md5sum <"$work/data.bin")
for copy in "$work/root/pub/data.bin" "$work/ours/data.bin" "$work/curl/data.bin"; do
  [[ "$(md5sum <"$copy")" == "$want" ]] || { echo "$copy differs from the source"; exit 1; }
done
echo "upload: curl ${curl_up}s, ours ${our_up}s; download: curl ${curl_down}s, ours ${our_down}s"
awk -v cu="$curl_up" -v ou="$our_up" -v cd="$curl_down" -v od="$our_down" \
  'BEGIN { printf "upload_vs_curl %.3f download_vs_curl %.3f\n", cu / ou, cd / od }'
