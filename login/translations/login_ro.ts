<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- The Romanian texts of the sign-in's own messages written in English. The system's refusals are Romanian in the source and are not listed here. -->
<TS version="2.1" language="ro_RO">
<context>
    <name>SignInSequence</name>
    <message>
        <source>The directory entry of company &quot;%1&quot; gives no server address</source>
        <translation>Înregistrarea din director a companiei „%1” nu dă nicio adresă de server</translation>
    </message>
    <message>
        <source>The directory entry of company &quot;%1&quot; gives the server address &quot;%2&quot;, which is a local socket, not a network server</source>
        <translation>Înregistrarea din director a companiei „%1” dă adresa de server „%2”, care este un socket local, nu un server de rețea</translation>
    </message>
    <message>
        <source>The directory entry of company &quot;%1&quot; gives the server address &quot;%2&quot;, which is a list, not one server</source>
        <translation>Înregistrarea din director a companiei „%1” dă adresa de server „%2”, care este o listă, nu un singur server</translation>
    </message>
    <message>
        <source>The directory entry of company &quot;%1&quot; gives the port %2; a port is a number from 1 to 65535</source>
        <translation>Înregistrarea din director a companiei „%1” dă portul %2; un port este un număr de la 1 la 65535</translation>
    </message>
</context>
</TS>
