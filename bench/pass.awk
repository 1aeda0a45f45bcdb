# SPDX-License-Identifier: GPL-3.0-or-later
# The pass as a user would write it in awk, the baseline the tool is
# measured against. Not byte-exact on lone CR or Ctrl-Z.
#   mawk -v types=LIST -v out=FILE -v coords=TEXT -v found=TEXT \
#        -v before=TEXT -v after=TEXT -v name=NAME -f pass.awk MAP
# An empty `out` scans only. The messages come in the map's code page.
{
  sub(/\r$/, "")
  sub(/^[\001- ]+/, "")
  if ($0 == "") next
  if (index($0, "[POLYLINE]")) inpl = 1
  if (inpl) {
    if (index($0, "StreetDesc=")) { has = 1; sd = substr($0, 12) }
    if (index($0, "Label=")) label = substr($0, 7)
    if (index($0, "Type=")) {
      t = substr($0, 6, 10)
      if (t != "" && index(types, t)) listed = 1
    }
    if (index($0, "Data0=")) d0 = substr($0, 7)
  }
  if (!index($0, "[END]")) {
    if (out != "") printf "%s\r\n", $0 > out
    next
  }
  if (has && sd != label) { n++; print sd coords d0 }
  if (out != "" && !has && inpl && listed && label != "") printf "StreetDesc=%s\r\n", label > out
  inpl = has = listed = 0
  sd = label = d0 = ""
  if (out != "") printf "[END]\r\n\r\n" > out
}
END {
  print found (n + 0)
  print ""
  print before name after
}
