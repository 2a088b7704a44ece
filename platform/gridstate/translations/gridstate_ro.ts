<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- The Romanian texts of what a grid shows: the navigator's record text, value-filter phrases, summaries, group rows, Boolean cells. -->
<TS version="2.1" language="ro_RO">
<context>
    <name>gridstate</name>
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
    <message>
        <source>not added: several currencies</source>
        <translation>neadunat: mai multe monede</translation>
    </message>
</context>
</TS>
