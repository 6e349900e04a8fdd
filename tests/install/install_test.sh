#!/usr/bin/env bash
# The installed program: cmake --install into a temporary DESTDIR, the tree moved elsewhere and its programs
# run from there (tests/install/installed_tree.sh) with the source and build folders hidden from them; the
# desktop entries and the file types checked as the desktop reads them. With --package, the same for the
# Debian package: made by CPack, checked by lintian, installed into and removed from a dpkg database of its
# own, and its contents run after dpkg-deb -x. Nothing is installed into the machine's own folders.
# Usage: install_test.sh [--package] BUILD_FOLDER SOURCE_FOLDER
set -u
package=0
[ "${1:-}" = --package ] && { package=1; shift; }
build=$(realpath "$1") source=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*"; exit 1; }

# The programs run in a mount namespace where the source and build folders are empty, from a working folder
# outside both: whatever they still looked for there would be missing, and the trace names it.
run_tree() {
    local tree=$1 run=$2
    cp "$here/installed_tree.sh" "$work/installed_tree.sh"
    cp -r "$here/data/Line" "$work/Line"
    mkdir -p "$run"
    (cd "$work" && unshare --mount --propagation private bash -c '
        mount -t tmpfs hidden "$2" && mount -t tmpfs hidden "$1" || { echo "FAIL: cannot hide the folders"; exit 1; }
        shift 2
        exec bash "$@"' hide "$source" "$build" "$work/installed_tree.sh" "$tree" "$work/Line" "$run" "$source" "$build") ||
        fail "the programs of $tree did not run as installed"
}

# The desktop's view of a tree: valid entries, a valid file-type package that maps the project file, icons.
check_desktop() {
    local tree=$1 entry
    for entry in "$tree"/share/applications/*.desktop; do
        desktop-file-validate "$entry" || fail "$(basename "$entry") is not a valid desktop entry"
    done
    [ "$(ls "$tree"/share/applications/*.desktop | wc -l)" -eq 6 ] || fail "not one entry for the IDE and each tool"
    xmllint --noout "$tree/share/mime/packages/ladrion.xml" || fail "the file-type package is not well formed"
    mkdir -p "$work/mime/packages"
    cp "$tree/share/mime/packages/ladrion.xml" "$work/mime/packages/"
    XDG_DATA_DIRS="$work" update-mime-database "$work/mime" 2>&1 | grep . && fail "update-mime-database reported the package"
    grep -q '^50:application/x-ladrion-project:\*\.kprj$' "$work/mime/globs2" || fail "*.kprj is no project file"
    local icon
    for icon in ladrion ladrion-stepwatch ladrion-pathscope ladrion-qelm ladrion-portsmith ladrion-ferrow; do
        [ -f "$tree/share/icons/hicolor/scalable/apps/$icon.svg" ] && [ -f "$tree/share/icons/hicolor/48x48/apps/$icon.png" ] ||
            fail "no icon $icon"
    done
    [ -f "$tree/share/icons/hicolor/scalable/mimetypes/application-x-ladrion-project.svg" ] || fail "no project file icon"
}

if [ $package -eq 0 ]; then
    DESTDIR="$work/stage" cmake --install "$build" --prefix /usr --strip > "$work/install.log" 2>&1 ||
        fail "cmake --install: $(tail -n 20 "$work/install.log")"
    # A tree moved after it was installed runs as well.
    mv "$work/stage/usr" "$work/moved"
    check_desktop "$work/moved"
    run_tree "$work/moved" "$work/run"
    echo "the installed tree, moved to another folder, ran without the build"
    exit 0
fi

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package") > "$work/cpack.log" 2>&1 ||
    fail "cpack: $(tail -n 20 "$work/cpack.log")"
deb=$(ls "$work"/package/ladrion_*.deb) || fail "cpack made no package"
dpkg-deb --contents "$deb" > "$work/contents"
for wanted in ./usr/bin/ladrion ./usr/bin/ladrion-simulator ./usr/lib/ladrion/ladrion ./usr/lib/ladrion/models/MR620.so \
    ./usr/share/applications/ladrion.desktop ./usr/share/icons/hicolor/scalable/apps/ladrion.svg \
    ./usr/share/mime/packages/ladrion.xml ./usr/share/ladrion/Config/Help/index.html ./usr/share/doc/ladrion/copyright; do
    grep -q " $wanted\( \|$\)" "$work/contents" || fail "the package lacks $wanted"
done
dpkg-deb --field "$deb" Depends | grep -q libqt6widgets6 || fail "the package does not depend on Qt: $(dpkg-deb --field "$deb" Depends)"
lintian --no-tag-display-limit "$deb" > "$work/lintian" 2>&1
grep '^E:' "$work/lintian" && fail "lintian found errors"
# Installed into and removed from a dpkg database of its own (its dependencies are the machine's); its
# scripts only refresh the machine's library cache.
mkdir -p "$work/root/var/lib/dpkg/updates" "$work/root/var/lib/dpkg/info"
touch "$work/root/var/lib/dpkg/status"
dpkg_own() { dpkg --root="$work/root" --force-depends --force-script-chrootless "$@"; }
dpkg_own -i "$deb" > "$work/dpkg.log" 2>&1 || fail "dpkg -i: $(cat "$work/dpkg.log")"
[ -x "$work/root/usr/bin/ladrion" ] || fail "dpkg -i laid out no ladrion"
dpkg_own -r ladrion > "$work/dpkg.log" 2>&1 || fail "dpkg -r: $(cat "$work/dpkg.log")"
left=$(find "$work/root/usr" -not -type d 2>/dev/null)
[ -z "$left" ] || fail "dpkg -r left files: $left"
dpkg-deb -x "$deb" "$work/unpacked"
check_desktop "$work/unpacked/usr"
run_tree "$work/unpacked/usr" "$work/run"
echo "the package: $(grep -c . "$work/contents") entries, lintian without errors, installed and removed cleanly, ran unpacked"
