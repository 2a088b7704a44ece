<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- The Romanian texts the account sheet adds: its menus, tooltips, progress and messages written in English. The system's own captions and messages are Romanian in the source and are not listed here. -->
<TS version="2.1" language="ro_RO">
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
        <source>Search first: the balances are those of the rows a search reads.</source>
        <translation>Căutați întâi: soldurile sunt cele ale rândurilor citite de o căutare.</translation>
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
    <message>
        <source>Reading rows... %L1</source>
        <translation>Se citesc randurile... %L1</translation>
    </message>
    <message>
        <source>Writing rows... %L1</source>
        <translation>Se scriu randurile... %L1</translation>
    </message>
    <message>
        <source>The export was stopped; the file was not written.</source>
        <translation>Exportul a fost oprit; fisierul nu a fost scris.</translation>
    </message>
    <message>
        <source>Stop the operation (Esc)</source>
        <translation>Oprește operația (Esc)</translation>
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
    <name>ledger</name>
    <message>
        <source>Operator: %1</source>
        <translation>Operator: %1</translation>
    </message>
    <message>
        <source>Account: %1</source>
        <translation>Cont: %1</translation>
    </message>
    <message>
        <source>Period: %1</source>
        <translation>Perioada: %1</translation>
    </message>
    <message>
        <source>Printed: %1</source>
        <translation>Tiparit: %1</translation>
    </message>
    <message>
        <source>The search was stopped.</source>
        <translation>Cautarea a fost oprita.</translation>
    </message>
    <message>
        <source>result for %1, %2</source>
        <translation>rezultat pentru %1, %2</translation>
    </message>
    <message>
        <source>No rows for the account &apos;%1&apos; in the period %2</source>
        <translation>Niciun rand pentru contul &apos;%1&apos; in perioada %2</translation>
    </message>
    <message>
        <source>The account &apos;%1&apos; does not exist</source>
        <translation>Contul &apos;%1&apos; nu exista</translation>
    </message>
</context>
<context>
    <name>ledger::AccountBalancesWindow</name>
    <message>
        <source>Balances per account</source>
        <translation>Solduri pe conturi</translation>
    </message>
    <message>
        <source>Analytic account</source>
        <translation>Cont analitic</translation>
    </message>
    <message>
        <source>Account name</source>
        <translation>Denumire cont</translation>
    </message>
    <message>
        <source>Currency</source>
        <translation>Monedă</translation>
    </message>
    <message>
        <source>Opening debit, lei</source>
        <translation>Sold inițial debitor lei</translation>
    </message>
    <message>
        <source>Opening credit, lei</source>
        <translation>Sold inițial creditor lei</translation>
    </message>
    <message>
        <source>Debit turnover, lei</source>
        <translation>Rulaj debitor lei</translation>
    </message>
    <message>
        <source>Credit turnover, lei</source>
        <translation>Rulaj creditor lei</translation>
    </message>
    <message>
        <source>Closing debit, lei</source>
        <translation>Sold final debitor lei</translation>
    </message>
    <message>
        <source>Closing credit, lei</source>
        <translation>Sold final creditor lei</translation>
    </message>
    <message>
        <source>Opening debit, currency</source>
        <translation>Sold inițial debitor valută</translation>
    </message>
    <message>
        <source>Opening credit, currency</source>
        <translation>Sold inițial creditor valută</translation>
    </message>
    <message>
        <source>Debit turnover, currency</source>
        <translation>Rulaj debitor valută</translation>
    </message>
    <message>
        <source>Credit turnover, currency</source>
        <translation>Rulaj creditor valută</translation>
    </message>
    <message>
        <source>Closing debit, currency</source>
        <translation>Sold final debitor valută</translation>
    </message>
    <message>
        <source>Closing credit, currency</source>
        <translation>Sold final creditor valută</translation>
    </message>
    <message>
        <source>Opening debit</source>
        <translation>Sold inițial debitor</translation>
    </message>
    <message>
        <source>Opening credit</source>
        <translation>Sold inițial creditor</translation>
    </message>
    <message>
        <source>Debit turnover</source>
        <translation>Rulaj debitor</translation>
    </message>
    <message>
        <source>Credit turnover</source>
        <translation>Rulaj creditor</translation>
    </message>
    <message>
        <source>Closing debit</source>
        <translation>Sold final debitor</translation>
    </message>
    <message>
        <source>Closing credit</source>
        <translation>Sold final creditor</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>Accounts</source>
        <translation>Conturi</translation>
    </message>
    <message>
        <source>Total %1 in lei</source>
        <translation>Total %1 în lei</translation>
    </message>
    <message>
        <source>Total in %1</source>
        <translation>Total în %1</translation>
    </message>
    <message>
        <source>Hide accounts without balance or movement</source>
        <translation>Ascunde conturile fără sold și fără mișcări</translation>
    </message>
    <message>
        <source>Export Excel</source>
        <translation>Export Excel</translation>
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
        <source>The file &quot;%1&quot; could not be opened</source>
        <translation>Fișierul „%1” nu a putut fi deschis</translation>
    </message>
</context>
</TS>
