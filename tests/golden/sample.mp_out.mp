; Morvane sample map: a few streets of a small town
[IMG ID]
ID=77001
Name=Березовка
Codepage=1251
Datum=W84
LblCoding=9
Elevation=M
TreSize=511
RgnLimit=1024
PreProcess=F
Levels=3
Level0=24
Level1=22
Level2=20
[END-IMG ID]
[COUNTRIES]
Country1=Россия~[0x1d]RUS
[END-COUNTRIES]
[REGIONS]
Region1=Тверская область
CountryIdx1=1
[END-REGIONS]
[CITIES]
City1=Березовка
RegionIdx1=1
[END-CITIES]
[POI]
Type=0x2f04
Label=Почта
CityIdx=1
HouseNumber=12
StreetDesc=улица Ленина
Data0=(56.85912,35.90731)
[END]

[POLYGON]
Type=0x17
Label=Парк Победы
EndLevel=1
Data0=(56.85871,35.90412),(56.85933,35.90412),(56.85933,35.90577),(56.85871,35.90577)
[END]

; a street that gets its address added
[POLYLINE]
Type=0x6
Label=улица Ленина
EndLevel=1
CityIdx=1
RoadID=101
RouteParam=3,0,0,0,0,0,0,0,0,0,0,0
Data0=(56.85801,35.90112),(56.85854,35.90398),(56.85902,35.90733)
Nod1=0,1001,0
Nod2=2,1002,0
StreetDesc=улица Ленина
[END]

; address and label agree
[POLYLINE]
Type=0x6
Label=улица Пушкина
StreetDesc=улица Пушкина
CityIdx=1
RoadID=102
RouteParam=3,0,0,0,0,0,0,0,0,0,0,0
Data0=(56.85902,35.90733),(56.86011,35.90759)
[END]

; address and label differ: reported
[POLYLINE]
Type=0x5
Label=Садовая улица
StreetDesc=улица Садовая
CityIdx=1
RoadID=103
RouteParam=2,0,0,0,0,0,0,0,0,0,0,0
Data0=(56.86011,35.90759),(56.86042,35.91021),(56.86077,35.91310)
[END]

; an address without a label: reported
[POLYLINE]
Type=0x7
StreetDesc=переулок Школьный
CityIdx=1
RoadID=104
RouteParam=1,0,0,0,0,0,0,0,0,0,0,0
Data0=(56.85854,35.90398),(56.85788,35.90420)
[END]

; a main road known by its number alone: 0x2 is listed, but a road number is no address
[POLYLINE]
Type=0x2
Label=~[0x2d]Р-84
EndLevel=2
RoadID=105
RouteParam=5,3,0,0,0,0,0,0,0,0,0,0
Data0=(56.85512,35.89870),(56.85801,35.90112)
[END]

; a river: type 0x1f is not listed, so it stays as it is
[POLYLINE]
Type=0x1f
Label=река Березовка
Data0=(56.85700,35.89500),(56.85830,35.90001),(56.85990,35.90640)
[END]

