#!/usr/bin/env bash
# Makes a throw-away certificate authority and a certificate for localhost and
# 127.0.0.1 signed by it, for the stand-in server on loopback.
set -euo pipefail
out=${1:?usage: generate_local_certificates.sh OUTPUT_DIR}
mkdir -p "$out"
cd "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

openssl req -x509 -newkey rsa:2048 -nodes -days 825 -sha256 \
  -keyout "$tmp/ca.key" -out zelk_local_ca.pem \
  -subj "/CN=ZELK Online local authority" \
  -addext "basicConstraints=critical,CA:TRUE" \
  -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null

openssl req -newkey rsa:2048 -nodes -sha256 \
  -keyout localhost.key -out "$tmp/localhost.csr" -subj "/CN=localhost" 2>/dev/null
cat > "$tmp/ext.cnf" <<CNF
basicConstraints=CA:FALSE
keyUsage=critical,digitalSignature,keyEncipherment
extendedKeyUsage=serverAuth
subjectAltName=DNS:localhost,IP:127.0.0.1,IP:::1
CNF
openssl x509 -req -in "$tmp/localhost.csr" -CA zelk_local_ca.pem -CAkey "$tmp/ca.key" \
  -CAcreateserial -CAserial "$tmp/ca.srl" -days 825 -sha256 \
  -extfile "$tmp/ext.cnf" -out localhost.pem 2>/dev/null
chmod 600 localhost.key
