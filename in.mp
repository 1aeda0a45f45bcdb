[POLYLINE]
StreetDesc=A
Label=B
[END]
