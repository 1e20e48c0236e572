#!/usr/bin/env bash
# Makes a throw-away Ed25519 key pair for signing the local stand-in's update
# manifests, so no signing key is ever committed. Writes the 32-byte seed and
# the 32-byte public key, each as one line of Base64.
set -euo pipefail
out=${1:?usage: generate_update_signing_key.sh OUTPUT_DIR}
mkdir -p "$out"
cd "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

openssl genpkey -algorithm ed25519 -outform DER -out "$tmp/key.der" 2>/dev/null
# The PKCS#8 form of an Ed25519 key ends with its 32-byte seed, and the
# SubjectPublicKeyInfo form with its 32-byte public key.
umask 077
tail -c 32 "$tmp/key.der" | base64 -w0 > update_signing_seed.b64
umask 022
openssl pkey -inform DER -in "$tmp/key.der" -pubout -outform DER 2>/dev/null | tail -c 32 | base64 -w0 > update_signing_public.b64
