; Morvane example: mismatches of every kind, for the list of findings
[IMG ID]
ID=77002
Name=Озёрск
Codepage=1251
Datum=W84
Levels=2
Level0=24
Level1=22
[END-IMG ID]

[POLYLINE]
Type=0x6
Label=улица Ленина
StreetDesc=ул. Ленина
Data0=(56.85912,35.90731),(56.85960,35.90902)
[END]

[POLYLINE]
Type=0x6
Label=Садовая улица
StreetDesc=улица Садовя
Data0=(56.86011,35.90759),(56.86042,35.91021),(56.86077,35.91310)
[END]

[POLYLINE]
Type=0x6
Label=улица Мира
StreetDesc=Кирова
Data0=(56.85854,35.90398),(56.85788,35.90420)
[END]

[POLYLINE]
Type=0x6
Label=Молодёжная ул.
StreetDesc=улица Молодежная
Data0=(56.86120,35.90011),(56.86190,35.90105)
[END]

[POLYLINE]
Type=0x6
Label=проспект Победы
StreetDesc=проспект Побед
Data0=(56.85601,35.91422),(56.85655,35.91800),(56.85702,35.92101),(56.85744,35.92390)
[END]

[POLYLINE]
Type=0x6
Label=переулок Школьный
StreetDesc=Школьная
Data0=(56.85702,35.90650),(56.85760,35.90611)
[END]

[POLYLINE]
Type=0x6
Label=«Заречная»
StreetDesc=Заречная ул.
Data0=(56.86301,35.91550),(56.86333,35.91702)
[END]

[POLYLINE]
Type=0x6
Label=Первомайская
StreetDesc=Первомайская улица
Data0=(56.85500,35.90100),(56.85480,35.90310)
[END]

[POLYLINE]
Type=0x6
Label=Набережная
StreetDesc=Береговая
Data0=(56.86410,35.90900),(56.86455,35.91230)
[END]

[POLYLINE]
Type=0x6
Label=улица Гагарина
StreetDesc=Гагрина
Data0=(56.85950,35.92010),(56.86010,35.92233)
[END]
