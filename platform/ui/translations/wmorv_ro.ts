<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- The texts of the program's own controls (the grid, tooltips, print commands) and of its own messages written in English. The messages of the account sheet are Romanian already and are not listed here. -->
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
<context>
    <name>TfFisaContA_Morv</name>
    <message>
        <source>Choose an account</source>
        <translation>Alegeți un cont</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Oprește</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; could not be opened</source>
        <translation>Fișierul „%1” nu a putut fi deschis</translation>
    </message>
    <message>
        <source>Account totals</source>
        <translation>Totaluri pe cont</translation>
    </message>
    <message>
        <source>Amounts with two decimals</source>
        <translation>Sume cu două zecimale</translation>
    </message>
    <message>
        <source>Hide accounts without balance or movement</source>
        <translation>Ascunde conturile fără sold și fără mișcări</translation>
    </message>
    <message>
        <source>Reset layout</source>
        <translation>Resetează aranjamentul</translation>
    </message>
    <message>
        <source>The saved layout names columns this sheet does not have; they were left out: %1</source>
        <translation>Aranjamentul salvat numește coloane pe care foaia nu le are; au fost lăsate deoparte: %1</translation>
    </message>
    <message>
        <source>The saved layout was not used: %1</source>
        <translation>Aranjamentul salvat nu a fost folosit: %1</translation>
    </message>
    <message>
        <source>The layout could not be saved: %1</source>
        <translation>Aranjamentul nu a putut fi salvat: %1</translation>
    </message>
    <message>
        <source>The saved layout &quot;%1&quot; could not be removed</source>
        <translation>Aranjamentul salvat „%1” nu a putut fi șters</translation>
    </message>
    <message>
        <source>Print preview...</source>
        <translation>Previzualizare tipărire...</translation>
    </message>
    <message>
        <source>Export PDF...</source>
        <translation>Exportă în PDF...</translation>
    </message>
    <message>
        <source>Waiting for another search of this company to end...</source>
        <translation>Se așteaptă încheierea altei căutări a companiei...</translation>
    </message>
</context>
<context>
    <name>ledger::FisaContAnaliticQuery</name>
    <message>
        <source>The server sent rows of the period %1 instead of %2 - %3; they are not shown. Search again.</source>
        <translation>Serverul a trimis rânduri ale perioadei %1 în loc de %2 - %3; nu sunt afișate. Căutați din nou.</translation>
    </message>
</context>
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
<context>
    <name>app</name>
    <message>
        <source>wMorv: this build does not verify its servers&apos; certificates (built with WMORV_INSECURE_TLS); a machine on the network path can read the password and the data.</source>
        <translation>wMorv: această versiune nu verifică certificatele serverelor (construită cu WMORV_INSECURE_TLS); un calculator de pe calea rețelei poate citi parola și datele.</translation>
    </message>
</context>
</TS>
