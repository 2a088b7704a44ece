<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- The Romanian texts of the grid's own controls: navigator, group-by box, filters, summaries, Boolean cells. -->
<TS version="2.1" language="ro_RO">
<context>
    <name>grid</name>
    <message>
        <source>Drag a column header here to group by that column</source>
        <translation>Trageți aici antetul unei coloane pentru a grupa după ea</translation>
    </message>
    <message>
        <source>Group by this column</source>
        <translation>Grupează după această coloană</translation>
    </message>
    <message>
        <source>Remove from grouping</source>
        <translation>Scoate din grupare</translation>
    </message>
    <message>
        <source>Expand all</source>
        <translation>Extinde tot</translation>
    </message>
    <message>
        <source>Collapse all</source>
        <translation>Restrânge tot</translation>
    </message>
    <message>
        <source>Clear sorting</source>
        <translation>Anulează sortarea</translation>
    </message>
    <message>
        <source>Footer</source>
        <translation>Subsol</translation>
    </message>
    <message>
        <source>Clear filter</source>
        <translation>Anulează filtrul</translation>
    </message>
    <message>
        <source>First</source>
        <translation>Prima</translation>
    </message>
    <message>
        <source>Prior</source>
        <translation>Anterioara</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Următoarea</translation>
    </message>
    <message>
        <source>Last</source>
        <translation>Ultima</translation>
    </message>
    <message>
        <source>Record %1 of %2</source>
        <translation>Înregistrarea %1 din %2</translation>
    </message>
    <message>
        <source> (%1 hidden)</source>
        <translation> (%1 ascunse)</translation>
    </message>
    <message>
        <source>(Blanks)</source>
        <translation>(Goale)</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Anulează</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Caută</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Caută</translation>
    </message>
    <message>
        <source>Find next</source>
        <translation>Caută următorul</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Închide</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>Nu s-a găsit</translation>
    </message>
    <message>
        <source> is blank</source>
        <translation> este gol</translation>
    </message>
    <message>
        <source> is %1</source>
        <translation> este %1</translation>
    </message>
    <message>
        <source> is one of %1</source>
        <translation> este unul dintre %1</translation>
    </message>
    <message>
        <source> or blank</source>
        <translation> sau gol</translation>
    </message>
    <message>
        <source> contains "%1"</source>
        <translation> conține „%1”</translation>
    </message>
    <message>
        <source> and </source>
        <translation> și </translation>
    </message>
    <message>
        <source>Sum</source>
        <translation>Sumă</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>Minim</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Maxim</translation>
    </message>
    <message>
        <source>Count</source>
        <translation>Număr</translation>
    </message>
    <message>
        <source>Average</source>
        <translation>Medie</translation>
    </message>
    <message>
        <source>No row holds &quot;%1&quot;</source>
        <translation>Niciun rând nu conține „%1”</translation>
    </message>
    <message>
        <source>Continued from the top</source>
        <translation>Căutarea a reluat de la început</translation>
    </message>
    <message>
        <source>First</source>
        <comment>summary</comment>
        <translation>Primul</translation>
    </message>
    <message>
        <source>Last</source>
        <comment>summary</comment>
        <translation>Ultimul</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Fără</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 pentru %2</translation>
    </message>
    <message>
        <source>True</source>
        <translation>Adevărat</translation>
    </message>
    <message>
        <source>False</source>
        <translation>Fals</translation>
    </message>
</context>
</TS>
