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
</context>
</TS>
