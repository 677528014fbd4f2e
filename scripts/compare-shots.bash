# Sourced by the *-french-unchanged.sh scripts: compares each picture of $1 with the one of the
# same name in $2, pixel for pixel, says "same" or "CHANGED" for each, keeps the differences in
# $3 and sets `status` to 1 when any pixel changed.
compare_shots() {
  local old name changed
  for old in "$1"/*.png; do
    name=$(basename "$old")
    changed=$(compare -metric AE "$old" "$2/$name" "$3/diff-$name" 2>&1 >/dev/null) || true
    if [ "$changed" = 0 ]; then
      echo "same: $name"
    else
      echo "CHANGED: $name ($changed pixels; $3/diff-$name)"
      status=1
    fi
  done
}
