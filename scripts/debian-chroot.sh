# SPDX-FileCopyrightText: 2027 The Rukatto authors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# A fresh Debian made with mmdebstrap from Debian's registry and entered with
# chroot, as root, for scripts/fresh-debian and scripts/windows-reader. Sourced,
# not run:
#
#   debian_chroot SUITE NAME [MMDEBSTRAP_OPTION...]
#       makes it in a new folder, $tree, with /proc, /sys and /dev mounted;
#       on the way out, whatever failed, whatever still runs in it is ended,
#       every mount undone and the tree removed (NAME says whose it was)
#   inside_chroot COMMAND
#       runs COMMAND (bash) in it, from /root, with a clean environment as a
#       newcomer's login would have, and no standard input

chroot_mounts=(proc sys dev)

chroot_cleanup() {
    local m i p
    [ -n "${tree:-}" ] && [ -d "$tree" ] || return 0
    # Whatever still runs in it (an X server, Wine's server) keeps its
    # mounts busy.
    for p in /proc/[0-9]*; do
        [ "$(readlink "$p/root" 2>/dev/null)" = "$tree" ] && kill -9 "${p#/proc/}" 2>/dev/null
    done
    sleep 0.2
    for ((i = ${#chroot_mounts[@]} - 1; i >= 0; i--)); do
        m=$tree/${chroot_mounts[i]}
        if mountpoint -q "$m"; then umount --recursive "$m" || umount --recursive --lazy "$m"; fi
    done
    # Only once nothing is mounted below it: never through into the host.
    if ! grep -q " $tree/" /proc/self/mounts; then
        rm -rf --one-file-system "$tree"
    else
        echo "$chroot_owner: $tree left in place, something is still mounted in it" >&2
    fi
}

debian_chroot() {
    local suite=$1 m
    chroot_owner=$2
    tree=$(mktemp -d "${TMPDIR:-/tmp}/rukatto-$suite.XXXXXX")
    trap chroot_cleanup EXIT
    mmdebstrap --quiet --variant=apt "${@:3}" "$suite" "$tree" </dev/null
    # /dev with its pts and shm, /sys with what lies below it; as slaves, so
    # that undoing them here never reaches the host's.
    mount -t proc proc "$tree/proc"
    for m in sys dev; do
        mount --rbind "/$m" "$tree/$m"
        mount --make-rslave "$tree/$m"
    done
}

inside_chroot() {
    env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        LANG=C.UTF-8 TERM=dumb \
        chroot "$tree" /bin/bash -c "cd /root && $1" </dev/null
}
