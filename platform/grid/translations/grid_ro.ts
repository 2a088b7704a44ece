<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- The Romanian texts of the grid's own controls: group-by box, filter popup and bar, menus, find panel. -->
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
        <source>Prior</source>
        <translation>Anterioara</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Următoarea</translation>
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
        <source>No row holds &quot;%1&quot;</source>
        <translation>Niciun rând nu conține „%1”</translation>
    </message>
    <message>
        <source>Continued from the top</source>
        <translation>Căutarea a reluat de la început</translation>
    </message>
    <message>
        <source>First</source>
        <translation>Prima</translation>
    </message>
    <message>
        <source>Last</source>
        <translation>Ultima</translation>
    </message>
</context>
</TS>
