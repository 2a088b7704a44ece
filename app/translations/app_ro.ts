<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- The Romanian texts of the start-up's own messages. -->
<TS version="2.1" language="ro_RO">
<context>
    <name>app</name>
    <message>
        <source>wMorv: this build does not verify its servers&apos; certificates (built with WMORV_INSECURE_TLS); a machine on the network path can read the password and the data.</source>
        <translation>wMorv: această versiune nu verifică certificatele serverelor (construită cu WMORV_INSECURE_TLS); un calculator de pe calea rețelei poate citi parola și datele.</translation>
    </message>
</context>
</TS>
