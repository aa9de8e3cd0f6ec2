ROWS = """
1|"walnut68"|"Walnut ’68"|wood|"walnut"|turntable|sCurve|204|16|no
2|"walnutFrame"|"Walnut Frame"|wood|"frame"|turntable|sCurve|196|16|no
3|"walnutBare"|"Walnut Bare"|wood|"bare"|turntable|sCurve|202|16|no
4|"walnutBarePlate"|"Walnut Deck Plate"|wood|"bareplate"|turntable|sCurve|202|16|no
5|"walnutBareSmoke"|"Smoked Walnut"|wood|"baresmoke"|turntable|sCurve|202|16|no
6|"walnutBareEspresso"|"Espresso Walnut"|wood|"bareespresso"|turntable|sCurve|202|16|no
7|"walnutBareBezel"|"Walnut Tray"|wood|"barebezel"|turntable|sCurve|202|16|no
8|"rosewoodNoir"|"Rosewood Noir"|wood|"rosewood"|turntable|sCurve|202|16|yes
9|"nordicOak"|"Nordic Oak"|wood|"oak"|turntable|sCurve|202|16|no
10|"whitewashedAsh"|"Whitewashed Ash"|wood|"ash"|turntable|sCurve|202|16|no
11|"smokedOak"|"Smoked Oak"|wood|"smoked"|turntable|sCurve|202|16|no
12|"ivory62"|"Ivory ’62"|retro|"ivory"|turntable|sCurve|202|16|no
13|"sage59"|"Sage ’59"|retro|"sage"|turntable|sCurve|202|16|no
14|"lightOakCork"|"Light Oak & Cork"|wood|"cork"|turntable|sCurve|202|16|no
15|"snowWhite"|"Snow White"|retro|"snow"|turntable|straight|192|16|no
16|"aluminiumLinear"|"Aluminum Linear"|modern|"linear"|turntable|linear|210|16|no
17|"glossMinimal"|"Gloss Minimal"|modern|"gloss"|turntable|straight|202|16|no
18|"marbledDodaz"|"Marbled Dodaz"|coloredDodaz|"marble"|turntable|sCurve|202|16|no
19|"splatterClear"|"Splatter Clear"|coloredDodaz|"splatter"|turntable|sCurve|202|16|no
20|"seafoam57"|"Seafoam ’57"|retro|"seafoam"|turntable|sCurve|202|16|no
21|"paprika73"|"Paprika ’73"|retro|"paprika"|turntable|straight|202|16|no
22|"mustard66"|"Mustard ’66"|retro|"mustard"|turntable|straight|202|16|no
23|"scarletCase61"|"Scarlet Case ’61"|retro|"scarlet"|turntable|sCurve|200|16|no
24|"radiogram58"|"Radiogram ’58"|wood|"radiogram"|turntable|sCurve|204|16|no
25|"satellite69"|"Satellite ’69"|retro|"satellite"|turntable|straight|202|16|no
26|"clubMatte"|"Club Matte"|modern|"clubmatte"|turntable|sCurve|204|16|no
27|"concreteSlab"|"Concrete Slab"|modern|"concrete"|turntable|straight|202|16|no
28|"carbonWeave"|"Carbon Weave"|modern|"carbon"|turntable|straight|202|16|no
29|"midnightAnodised"|"Midnight Anodized"|modern|"midnight"|turntable|sCurve|202|16|no
30|"porcelain"|"Porcelain"|modern|"porcelain"|turntable|straight|202|16|no
31|"clearAcrylic"|"Clear Acrylic"|modern|"acrylic"|turntable|linear|210|16|no
32|"milano86"|"Milano ’86"|modern|"milano"|turntable|sCurve|202|16|no
33|"monolith"|"Monolith"|modern|"monolith"|turntable|straight|206|36|no
34|"referenceInstrument"|"Reference Instrument"|modern|"instrument"|turntable|straight|206|16|no
35|"verdeLacquer"|"Verde Lacquer"|modern|"verde"|turntable|sCurve|206|16|no
36|"clayOak"|"Clay & Oak"|modern|"clay"|turntable|sCurve|206|16|no
37|"travertineBrass"|"Travertine & Brass"|modern|"travertine"|turntable|straight|206|36|no
38|"industrialPop"|"Industrial Pop"|modern|"pop"|turntable|straight|206|36|no
39|"tenmoku"|"Tenmoku"|modern|"tenmoku"|turntable|sCurve|206|16|no
40|"signalYellow"|"Signal Yellow"|modern|"signal"|turntable|sCurve|206|16|no
41|"roseAnodised"|"Rose Anodized"|modern|"rose"|turntable|straight|206|36|no
42|"ultramarineEnamel"|"Ultramarine Enamel"|modern|"enamel"|turntable|sCurve|206|16|no
43|"backlitOnyx"|"Backlit Onyx"|modern|"onyx"|turntable|straight|206|16|no
44|"neroMarquina"|"Nero Marquina"|modern|"marquina"|turntable|straight|206|16|no
45|"rivenSlate"|"Riven Slate"|modern|"slate"|turntable|straight|206|16|no
46|"verdeAlpi"|"Verde Alpi"|modern|"alpi"|turntable|straight|206|16|no
47|"verdigrisBronze"|"Verdigris Bronze"|modern|"verdigris"|turntable|sCurve|206|16|no
48|"macassarDeco36"|"Macassar Deco ’36"|retro|"macassar"|turntable|sCurve|206|16|no
49|"saddleLeather"|"Saddle Leather"|wood|"saddle"|turntable|sCurve|206|16|no
50|"blackAsh84"|"Black Ash ’84"|retro|"blackash"|turntable|straight|210|16|no
51|"oxbloodLacquer"|"Oxblood Lacquer"|modern|"oxlacquer"|turntable|sCurve|206|16|no
52|"gunmetalInstrument"|"Gunmetal Instrument"|modern|"gunmetal"|turntable|straight|206|16|no
53|"heatTintTitanium"|"Heat-Tint Titanium"|modern|"titanium"|turntable|straight|206|16|no
54|"sandstoneLinen"|"Sandstone & Linen"|modern|"sandstone"|turntable|sCurve|206|16|no
55|"cerusedOak"|"Cerused Oak"|wood|"cerused"|turntable|straight|206|16|yes
56|"kissaCopper"|"Kissa Copper"|wood|"kissa"|turntable|sCurve|206|16|yes
57|"teakSideboard64"|"Teak Sideboard ’64"|wood|"teak"|turntable|sCurve|206|16|no
58|"zebrano74"|"Zebrano ’74"|wood|"zebrano"|turntable|straight|206|16|no
59|"oliveAshBurl72"|"Olive Ash Burl ’72"|wood|"oliveburl"|turntable|straight|206|16|no
60|"birchPly"|"Birch Ply"|wood|"birchply"|turntable|straight|206|16|yes
61|"elmCane"|"Elm & Cane"|wood|"elmcane"|turntable|sCurve|206|16|no
62|"ribbonSapele"|"Ribbon Sapele"|wood|"sapele"|turntable|sCurve|206|16|no
63|"candyPink59"|"Candy Pink ’59"|retro|"candypink"|turntable|sCurve|206|16|no
64|"avocado72"|"Avocado ’72"|retro|"avocado"|turntable|straight|206|16|no
65|"hammertone55"|"Hammertone ’55"|retro|"hammertone"|turntable|sCurve|206|16|no
66|"creamBurgundy57"|"Cream & Burgundy ’57"|retro|"creamburgundy"|turntable|sCurve|206|16|no
67|"duckEgg64"|"Duck Egg ’64"|retro|"duckegg"|turntable|sCurve|206|16|no
68|"tweedCase60"|"Tweed Case ’60"|retro|"tweed"|turntable|sCurve|206|16|no
69|"nashiji"|"Nashiji Gold"|glaze|"nashiji"|turntable|straight|206|16|no
70|"shinoBlush"|"Shino"|glaze|"shinoBlush"|turntable|straight|206|16|no
71|"flambeRed"|"Flambé"|glaze|"flambeRed"|turntable|sCurve|206|16|no
72|"ironWire"|"Iron Wire"|glaze|"ironWire"|turntable|straight|206|16|no
73|"tinGlaze"|"Tin Glaze"|glaze|"tinGlaze"|turntable|sCurve|206|16|no
74|"crackedIce"|"Cloisonné"|glaze|"crackedIce"|turntable|straight|206|16|no
75|"saltGlaze"|"Salt Glaze"|glaze|"saltGlaze"|turntable|straight|206|16|no
76|"majolicaReed"|"Majolica"|glaze|"majolicaReed"|turntable|sCurve|206|16|no
77|"sgraffitoComb"|"Sgraffito"|glaze|"sgraffitoComb"|turntable|straight|206|16|no
78|"castIronEnamel"|"Cast Iron"|glaze|"castIronEnamel"|turntable|sCurve|206|16|no
79|"guriScroll"|"Guri"|glaze|"guriScroll"|turntable|straight|206|16|no
80|"eggshellDeco"|"Eggshell ’28"|glaze|"eggshellDeco"|turntable|straight|206|16|no
81|"najeonLacquer"|"Najeon Lacquer"|glaze|"najeonLacquer"|turntable|straight|206|16|no
82|"blackPolish"|"Black Polish"|atelier|"blackPolish"|turntable|straight|206|16|no
83|"waterGilt"|"Gold Leaf"|atelier|"waterGilt"|turntable|sCurve|206|16|no
84|"flaconCut"|"Crystal Flacon"|atelier|"flaconCut"|turntable|sCurve|206|16|no
85|"ebonyPique"|"Ebony Piqué"|atelier|"ebonyPique"|turntable|straight|206|16|no
86|"flinquePlum"|"Plum Flinqué"|atelier|"flinquePlum"|turntable|straight|206|16|no
87|"vellumLimp"|"Vellum Binding"|atelier|"vellumLimp"|turntable|sCurve|206|16|no
88|"halfCalf"|"Calf Binding"|atelier|"halfCalf"|turntable|straight|206|16|no
89|"bridleBlack"|"Bridle Leather"|atelier|"bridleBlack"|turntable|straight|206|16|no
90|"sterlingSalver"|"Sterling Salver"|atelier|"sterlingSalver"|turntable|sCurve|206|16|no
91|"fallboardMahogany"|"Piano Mahogany"|atelier|"fallboardMahogany"|turntable|sCurve|206|16|no
92|"duchesseSatin"|"Duchesse Satin"|atelier|"duchesseSatin"|turntable|sCurve|206|16|no
93|"japannedTin"|"Black Tin"|atelier|"japannedTin"|turntable|straight|206|16|no
94|"missionConsole"|"Mission Console ’69"|future|"missionConsole"|turntable|straight|206|16|no
95|"smokedNeon"|"Smoked Neon ’89"|future|"smokedNeon"|turntable|straight|206|16|no
96|"marsScour"|"Mars Dust"|future|"marsScour"|turntable|sCurve|206|16|no
97|"stationModule"|"Station Module"|future|"stationModule"|turntable|sCurve|206|16|no
98|"heatShieldTile"|"Heat Shield"|future|"heatShieldTile"|turntable|sCurve|206|16|no
99|"gloveBox"|"Clean Room"|future|"gloveBox"|turntable|linear|206|16|no
100|"holoFilm"|"Holo Film"|future|"holoFilm"|turntable|sCurve|206|16|no
101|"solarWing"|"Solar Wing"|future|"solarWing"|turntable|straight|206|16|no
102|"ionRing"|"Ion Ring"|future|"ionRing"|turntable|straight|206|16|no
103|"betaCloth"|"Spacesuit ’69"|future|"betaCloth"|turntable|sCurve|206|16|no
104|"tubularBauhaus"|"Tubular ’27"|movement|"tubularBauhaus"|turntable|straight|202|16|no
105|"lappedDeStijl"|"Lapped Beech ’18"|movement|"lappedDeStijl"|turntable|straight|206|16|no
106|"latticeConstructivist"|"Lattice ’23"|movement|"latticeConstructivist"|turntable|straight|206|16|no
107|"sunrayDeco"|"Sunray ’29"|movement|"sunrayDeco"|turntable|straight|206|16|no
108|"whiplashNouveau"|"Pearwood ’01"|movement|"whiplashNouveau"|turntable|sCurve|206|16|no
109|"fumedCrafts"|"Fumed Oak ’08"|movement|"fumedCrafts"|turntable|straight|206|16|no
110|"laminateMemphis"|"Laminate ’81"|movement|"laminateMemphis"|turntable|straight|206|16|no
111|"crackedIceAtomic"|"Cracked Ice ’54"|movement|"crackedIceAtomic"|turntable|sCurve|206|16|no
112|"upsweepGoogie"|"Upsweep ’58"|movement|"upsweepGoogie"|turntable|straight|206|16|no
113|"boardFormedBrutalist"|"Concrete ’67"|movement|"boardFormedBrutalist"|turntable|straight|206|16|no
114|"fringeOpArt"|"Fringe ’65"|movement|"fringeOpArt"|turntable|straight|208|16|no
115|"catalinStreamline"|"Catalin ’37"|movement|"catalinStreamline"|turntable|straight|206|16|no
116|"gummyY2K"|"Gummy ’99"|movement|"gummyY2K"|turntable|sCurve|206|16|no
117|"softWaveRadical"|"Soft Wave ’69"|movement|"softWaveRadical"|turntable|sCurve|206|16|no
118|"eggyolk"|"Egg Yolk"|coloredDodaz|"eggyolk"|turntable|sCurve|202|16|yes
119|"oxblood"|"Oxblood & Bone"|coloredDodaz|"oxblood"|turntable|sCurve|202|16|no
120|"tristripe"|"Tri-Stripe"|coloredDodaz|"tristripe"|turntable|sCurve|202|16|no
121|"seaglass"|"Sea-Glass Quad"|coloredDodaz|"seaglass"|turntable|sCurve|202|16|no
122|"nebula"|"Nebula"|coloredDodaz|"nebula"|turntable|straight|202|16|yes
123|"smoke"|"Smoke"|coloredDodaz|"smoke"|turntable|sCurve|202|16|yes
124|"golddust"|"Gold Dust"|coloredDodaz|"golddust"|turntable|sCurve|202|16|yes
125|"sunsethaze"|"Sunset Haze"|coloredDodaz|"sunsethaze"|turntable|sCurve|202|16|no
126|"starburst"|"Starburst"|coloredDodaz|"starburst"|turntable|sCurve|202|16|no
127|"ruby"|"Ruby"|coloredDodaz|"ruby"|turntable|sCurve|202|16|yes
128|"cherryblossom"|"Cherry Blossom"|coloredDodaz|"cherryblossom"|turntable|straight|192|16|no
129|"mintcream"|"Mint & Cream"|coloredDodaz|"mintcream"|turntable|sCurve|202|16|no
130|"coffeecream"|"Coffee & Cream"|coloredDodaz|"coffeecream"|turntable|sCurve|202|16|no
131|"lava"|"Lava"|coloredDodaz|"lava"|turntable|sCurve|196|16|no
132|"midnightgold"|"Midnight Gold"|coloredDodaz|"midnightgold"|turntable|sCurve|202|16|yes
133|"oceanswirl"|"Ocean Swirl"|coloredDodaz|"oceanswirl"|turntable|sCurve|202|16|yes
134|"aurora"|"Aurora"|coloredDodaz|"aurora"|turntable|linear|210|16|no
135|"liquidfilled"|"Liquid-Filled"|coloredDodaz|"liquidfilled"|turntable|straight|206|36|no
136|"motherofpearl"|"Mother of Pearl"|coloredDodaz|"motherofpearl"|turntable|sCurve|206|16|no
137|"tortoiseshell"|"Tortoiseshell"|coloredDodaz|"tortoiseshell"|turntable|straight|206|36|no
138|"phosphor"|"Phosphor"|coloredDodaz|"phosphor"|turntable|straight|206|16|no
139|"silverClassic"|"Silver Classic"|cassette|"silver"|cassette|–|–|16|yes
140|"sunsetSport"|"Sunset Sport"|cassette|"sunset"|cassette|–|–|16|yes
141|"crystalClear"|"Crystal Clear"|cassette|"crystal"|cassette|–|–|16|yes
142|"matteBlackPro"|"Matte Black Pro"|cassette|"matteblack"|cassette|–|–|16|yes
143|"champagneClassic"|"Champagne Classic"|cassette|"champagne"|cassette|–|–|16|yes
144|"glacierSport"|"Glacier Sport"|cassette|"glacier"|cassette|–|–|16|yes
145|"smokeCrystal"|"Smoke Crystal"|cassette|"smokecrystal"|cassette|–|–|16|yes
146|"graphitePro"|"Graphite Pro"|cassette|"graphite"|cassette|–|–|16|yes
147|"hifiDeck"|"Hi-Fi Deck"|cassette|"hifi"|cassette|–|–|16|yes
148|"shoebox74"|"Shoebox ’74"|cassette|"shoebox"|cassette|–|–|16|yes
149|"fieldUtility"|"Field Utility"|cassette|"field"|cassette|–|–|16|yes
150|"cherryLacquer"|"Cherry Lacquer"|cassette|"cherrylacquer"|cassette|–|–|16|yes
"""
