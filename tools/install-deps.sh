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
  libenet-dev           # gameplay transport on UDP
  etcd-server           # service discovery of the server cluster (tests start their own)
  nats-server           # cluster RPC bus (tests start their own)
  libnats-dev           # NATS client
  libsqlite3-dev        # the stand-in metagame server's players and open matches
  protobuf-compiler     # cluster messages and analytics events
  libprotobuf-dev       # Protocol Buffers run time
  libgrpc++-dev         # cluster RPC over gRPC
  protobuf-compiler-grpc # gRPC code generator
  libsdl2-dev           # window, input and audio output on the client
  libegl-dev            # offscreen OpenGL for tests and screenshots
  libgl-dev             # OpenGL
  libgl1-mesa-dri       # Mesa's software renderer
  libegl-mesa0          # Mesa's EGL
  libimgui-dev          # debug console
  libstb-dev            # PNG images and TrueType text
  fonts-dejavu-core     # the UI's font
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
