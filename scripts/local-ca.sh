#!/usr/bin/env bash
# A certificate authority of this machine's own, for servers on loopback:
#   local-ca.sh ca DIR NAME             DIR/ca.crt and DIR/ca.key (owner only)
#   local-ca.sh server CA_DIR DIR HOST  DIR/server.crt and DIR/server.key (owner
#                                       only), signed by the CA in CA_DIR, for
#                                       HOST (an IP address or a DNS name)
# Used by the demo servers and the test fixture; run by the servers' owner.
set -euo pipefail
umask 077
cmd=${1:?command}
case "$cmd" in
  ca)
    dir=${2:?folder} name=${3:?name}
    openssl req -new -x509 -days 3650 -nodes -subj "/CN=$name" -newkey rsa:2048 \
      -keyout "$dir/ca.key" -out "$dir/ca.crt" \
      -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" >/dev/null 2>&1
    chmod 644 "$dir/ca.crt"
    ;;
  server)
    ca=${2:?CA folder} dir=${3:?folder} host=${4:?host}
    if [[ $host =~ ^[0-9.]+$ || $host == *:* ]]; then san="IP:$host"; else san="DNS:$host"; fi
    openssl req -new -nodes -subj "/CN=$host" -newkey rsa:2048 -keyout "$dir/server.key" -out "$dir/server.csr" \
      >/dev/null 2>&1
    openssl x509 -req -in "$dir/server.csr" -CA "$ca/ca.crt" -CAkey "$ca/ca.key" -days 3650 \
      -set_serial "0x$(openssl rand -hex 16)" -out "$dir/server.crt" \
      -extfile <(printf '%s\n' "subjectAltName=$san" "basicConstraints=critical,CA:FALSE" \
                 "keyUsage=critical,digitalSignature,keyEncipherment" "extendedKeyUsage=serverAuth") >/dev/null 2>&1
    rm -f "$dir/server.csr"
    chmod 600 "$dir/server.key"
    ;;
  *) echo "usage: $0 ca DIR NAME | server CA_DIR DIR HOST" >&2; exit 2 ;;
esac
