#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests need, and only those missing.
set -euo pipefail

packages=(
  cmake                 # build configuration
  ninja-build           # build runner
  g++                   # the compiler
  clang                 # libFuzzer targets (make fuzz)
  libclang-rt-14-dev    # libFuzzer and sanitizer runtimes for clang
  pkg-config            # finds Bullet
  git                   # build revision
  libgtest-dev          # unit tests
  libgmock-dev          # test doubles
  libbenchmark-dev      # benchmarks
  libssl-dev            # AES, PBKDF2, SHA-1, random source, TLS
  libcurl4-openssl-dev  # HTTP and HTTPS requests
  nlohmann-json3-dev    # JSON
  libbullet-dev         # collision queries (never the rigid-body solver)
  libcpp-httplib-dev    # HTTP listeners and test servers
  clang-format-16       # layout check (make format-check); the version .clang-format is written for
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
