# Shared by the Bochs runs (bochs-x87-cases, bochs-wine-cases): the tools they need, the
# cache entries they boot held in use, the boot disk and Bochs' configuration. Sourced
# after common.sh, never run.

# Prints SKIPPED and ends the script with 0 where Bochs or a tool of the boot disk is
# missing; TOOL... are the script's own further tools.
bochs_tools_or_skip() {
  local tool
  for tool in bochs syslinux mcopy mkfs.fat "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIPPED: $tool is not installed (apt-get install bochs bochsbios vgabios syslinux mtools dosfstools)"
      exit 0
    fi
  done
  [ -f /usr/share/bochs/BIOS-bochs-latest ] || { echo "SKIPPED: bochsbios is not installed"; exit 0; }
  [ -f /usr/share/vgabios/vgabios.bin ] || { echo "SKIPPED: vgabios is not installed"; exit 0; }
}

# hold_entries MAKER: runs MAKER (make-boot or make-image), which prints cache entries one
# a line, sets the array `entries` to them, and holds a shared lock on each one's "in-use"
# file for as long as this shell runs, as a running guest does: another tree's make-image
# then removes none of them. The locks are taken under the cache's lock, under which
# make-image removes entries, so an entry found then stays; one removed between its making
# and the lock is made again.
hold_entries() {
  local maker=$1 attempt entry made fd held
  for attempt in 1 2 3; do
    made=$("$machine_dir/$maker")
    mapfile -t entries <<< "$made"
    lock_cache
    held=()
    for entry in "${entries[@]}"; do
      [ -d "$entry" ] || break
      exec {fd}<> "$entry/in-use"
      flock -s "$fd"
      held+=("$fd")
    done
    exec 9>&-
    [ ${#held[@]} -lt ${#entries[@]} ] || return 0
    for fd in "${held[@]}"; do exec {fd}>&-; done
  done
  die "the image's entries were removed as they were made"
}

# bochs_boot_disk WORK BOOT [KERNEL_ARGUMENT...]: packs WORK/initramfs into WORK/initrd.gz
# (with the busybox of BOOT, the boot entry; owner root, whoever makes it) and makes
# WORK/boot.img, a FAT disk that syslinux boots, made without a loop device, which starts
# BOOT's kernel with that initramfs, the serial console and the further arguments.
bochs_boot_disk() {
  local work=$1 boot=$2
  shift 2
  (cd "$work/initramfs" && find . | qemu-i386 "$boot/busybox" cpio -o -H newc -R 0:0 2>/dev/null) |
    gzip -9 > "$work/initrd.gz"
  mkfs.fat -C "$work/boot.img" 32768 > /dev/null
  syslinux --install "$work/boot.img"
  cat > "$work/syslinux.cfg" <<EOF
DEFAULT linux
LABEL linux
  KERNEL vmlinuz
  APPEND initrd=initrd.gz console=ttyS0,115200 quiet cryptomgr.notests panic=-1${*:+ $*}
EOF
  mcopy -i "$work/boot.img" "$boot/vmlinuz" "$work/initrd.gz" "$work/syslinux.cfg" ::/
}

# bochs_config WORK MEGS DISKS: WORK/bochsrc, a Pentium 4 of MEGS MB that boots its first
# disk, with the disks' lines DISKS (WORK/boot.img among them) and the console in
# WORK/serial.txt, and WORK/debugger, which tells Bochs' debugger, waiting at a prompt
# before the start, to continue.
bochs_config() {
  local work=$1 megs=$2 disks=$3
  cat > "$work/bochsrc" <<EOF
megs: $megs
cpu: model=p4_willamette
romimage: file=/usr/share/bochs/BIOS-bochs-latest
vgaromimage: file=/usr/share/vgabios/vgabios.bin
$disks
boot: disk
com1: enabled=1, mode=file, dev="$work/serial.txt"
display_library: rfb, options="timeout=0"
# Without a sound card the host's ALSA set-up makes Bochs abort.
sound: waveoutdrv=dummy, waveindrv=dummy, midioutdrv=dummy
speaker: enabled=0
clock: sync=none, time0=local
log: $work/bochs.log
panic: action=fatal
error: action=report
info: action=ignore
debug: action=ignore
EOF
  echo c > "$work/debugger"
}
