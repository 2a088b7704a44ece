<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- The Romanian texts of the printed pages. -->
<TS version="2.1" language="ro_RO">
<context>
    <name>report</name>
    <message>
        <source>Page %1 of %2</source>
        <translation>Pagina %1 din %2</translation>
    </message>
    <message>
        <source>There are no rows to print.</source>
        <translation>Nu exista randuri de tiparit.</translation>
    </message>
</context>
</TS>
