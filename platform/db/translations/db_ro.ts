<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- The Romanian texts of the data access layer's own messages. -->
<TS version="2.1" language="ro_RO">
<context>
    <name>db</name>
    <message>
        <source>The operation was stopped.</source>
        <translation>Operatia a fost oprita.</translation>
    </message>
    <message>
        <source>%1: Field &apos;%2&apos; holds a value longer than its size of %3 characters (row %L4).</source>
        <translation>%1: Campul &apos;%2&apos; are o valoare mai lunga decat marimea sa de %3 caractere (randul %L4).</translation>
    </message>
    <message>
        <source>%1: The result has more than %L2 rows, more than one read may hold. Narrow the search.</source>
        <translation>%1: Rezultatul are mai mult de %L2 randuri, mai mult decat poate tine o citire. Restrangeti cautarea.</translation>
    </message>
    <message>
        <source>%1: The result takes more than %2, more than one read may hold. Narrow the search.</source>
        <translation>%1: Rezultatul ocupa mai mult de %2, mai mult decat poate tine o citire. Restrangeti cautarea.</translation>
    </message>
</context>
</TS>
