# Sourced by the set-up scripts: installs Debian packages that are not installed yet.
#   install_missing WHO PACKAGE...   WHO names the script in its "installing ..." line

sudo=(); [[ $(id -u) -eq 0 ]] || sudo=(sudo)

# Installs PACKAGE... with apt-get, waiting for another apt-get (a second set-up beside this one)
# to let go of the lock instead of failing.
apt_install() {
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=900 install -y -qq \
    --no-install-recommends "$@" >/dev/null
}

# The PACKAGEs that dpkg does not list as installed, one a line.
missing_packages() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$' || echo "$p"
  done
}

install_missing() {
  local who=$1; shift
  local missing
  mapfile -t missing < <(missing_packages "$@")
  ((${#missing[@]})) || return 0
  echo "$who: installing ${missing[*]}"
  "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=900 update -qq
  apt_install "${missing[@]}"
}
