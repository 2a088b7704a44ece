-- The analytic account sheet's rows for the synthetic account in pConts,
-- over the period held in the period row, unordered: the client sorts them
-- in the sheet's order, attaches each movement's document and adds the
-- running columns (FisaContAnaliticQuery). The server only reads what it
-- alone holds, and sends each row as soon as it has it:
--   fel 0  the opening balances of the account's analytic accounts;
--   fel 1  the period's movements, in the journal's own order, each with
--          the subscription of its document where its counter account is
--          472 / .Upgrade (the only rows that can have one);
--   fel 2  the documents the movements name, one row per document found,
--          under the movement's own key (the server matched it), with the
--          document's partner and operator.
-- A sort of the account's rows in the sheet's order costs the server more
-- than the client (a fifth of the statement on the largest accounts), and
-- a look-up of each movement's document by its key costs it half: the
-- documents are read once per search instead, either by a probe of each
-- distinct key the movements name, where the account names few documents
-- beside the company's, or else by reading the range of doc's dates the
-- movements name once and keeping what matches a hash of their keys. What
-- the server holds in memory is bounded by the account, never the company.
--
-- The client compares the ordering texts byte by byte, so this form is sent
-- only where the views' conta, tip_doc and nr_doc order that way (C,
-- POSIX, C.UTF-8); elsewhere the server sorts (FisaContAnalitic.sql).
-- nr_crt is the count of the period's rows of the accounts sorting before
-- the chosen one, as there.
with m as materialized (
    select r.data_doc,
           r.tip_doc,
           r.nr_doc,
           r.conts,
           r.conta,
           r.moneda,
           r.valoare_db,
           r.valoare_cr,
           r.curs,
           r.valoare_db_lei,
           r.valoare_cr_lei,
           r.conts_coresp,
           r.conta_coresp,
           r.explicatie,
           r.data_incep,
           r.data_sf
    from view_contab_rulaj_reg_per r
    where r.conts = :pConts
),
k as materialized (
    select distinct data_doc, tip_doc, nr_doc from m
),
-- Whether the documents are read by their dates: where the distinct keys
-- are more than an eighth of doc's rows in the keys' range of dates (taken
-- from the server's count of doc's rows, or its size where it has none, and
-- doc's own range of dates, read at its key's two ends). A probe costs
-- about as much as reading eight rows of a range. Where doc has no key to
-- probe, always.
g as (
    select coalesce((select count(*) from k) * 8 >= (
               select greatest(c.reltuples, pg_relation_size(c.oid) / 64.0)
                      * ((select max(data_doc) from k) - (select min(data_doc) from k) + 1)
                      / greatest((select max(data_doc) from doc) - (select min(data_doc) from doc) + 1, 1)
               from pg_class c
               where c.oid = to_regclass('doc')), true) as wide
)
select u.*,
       (select count(*) from view_conta_sold_per_incep where conts < :pConts)
       + (select cast(coalesce(sum(nr_linii), 0) as bigint) from view_contab_rulaj_numar_per where conts < :pConts)
       as nr_crt
from (
    select 0 as fel,
           cast(null as date) as data_doc,
           cast(null as varchar(7)) as tip_doc,
           cast('Sold Initial' as varchar(15)) as nr_doc,
           conts,
           conta,
           moneda,
           cast(null as double precision) as valoare_db,
           cast(null as double precision) as valoare_cr,
           cast(null as double precision) as curs,
           cast(null as double precision) as valoare_db_lei,
           cast(null as double precision) as valoare_cr_lei,
           cast(null as varchar(7)) as conts_coresp,
           cast(null as varchar(25)) as conta_coresp,
           cast(null as varchar(100)) as explicatie,
           data_incep,
           data_sf,
           sold_db,
           sold_cr,
           sold_db_lei,
           sold_cr_lei,
           -- Nulls of the documents' own column types (varchar(n) or
           -- char(n), whichever the company keeps), so that the stacked
           -- column keeps its type and length.
           (select doc.partener from doc where false) as partener,
           (select doc.emitent from doc where false) as emitent,
           cast(null as date) as data_incep_abonament,
           cast(null as date) as data_sf_abonament
    from view_conta_sold_per_incep
    where conts = :pConts
    union all
    select 1,
           m.data_doc,
           m.tip_doc,
           m.nr_doc,
           m.conts,
           m.conta,
           m.moneda,
           m.valoare_db,
           m.valoare_cr,
           m.curs,
           m.valoare_db_lei,
           m.valoare_cr_lei,
           m.conts_coresp,
           m.conta_coresp,
           m.explicatie,
           m.data_incep,
           m.data_sf,
           cast(null as double precision),
           cast(null as double precision),
           cast(null as double precision),
           cast(null as double precision),
           nd.partener,
           nd.emitent,
           s.data_incep,
           s.data_sf
    from m
    left join (select doc.partener, doc.emitent from doc limit 0) nd on true
    left outer join lateral (
        select doc_poz.data_incep, doc_poz.data_sf
        from doc_poz
        where doc_poz.data_doc = m.data_doc
          and doc_poz.tip_doc = m.tip_doc
          and doc_poz.nr_doc = m.nr_doc
          -- Only a movement whose counter account is 472 / .Upgrade can
          -- match: the other rows skip the look-up.
          and m.conts_coresp = '472'
          and m.conta_coresp = '.Upgrade'
          and doc_poz.conts_venit = '472'
          and doc_poz.conta_venit = '.Upgrade'
          and doc_poz.articol = 'Abonament Upgrade'
        order by doc_poz.scv
        limit 1
    ) s on true
    union all
    select 2,
           d.data_doc,
           d.tip_doc,
           d.nr_doc,
           nm.conts,
           nm.conta,
           nm.moneda,
           cast(null as double precision),
           cast(null as double precision),
           cast(null as double precision),
           cast(null as double precision),
           cast(null as double precision),
           nm.conts_coresp,
           nm.conta_coresp,
           nm.explicatie,
           nm.data_incep,
           nm.data_sf,
           cast(null as double precision),
           cast(null as double precision),
           cast(null as double precision),
           cast(null as double precision),
           d.partener,
           d.emitent,
           cast(null as date),
           cast(null as date)
    from (
        -- Few documents beside the company's: a probe of doc's key for each
        -- distinct key (the offset keeps it from being folded into a join).
        select k.data_doc, k.tip_doc, k.nr_doc, p.partener, p.emitent
        from k
        join lateral (
            select doc.partener, doc.emitent
            from doc
            where doc.data_doc = k.data_doc and doc.tip_doc = k.tip_doc and doc.nr_doc = k.nr_doc
            offset 0
        ) p on true
        where not (select wide from g)
        union all
        -- Many: doc's rows of the movements' dates, in one pass of its key,
        -- each looked up in a hash of the movements' keys (a condition the
        -- server cannot turn into a join, which it might sort both sides
        -- for). doc's key is of the movements' types and collations here, so
        -- a document's key is the movement's to the byte.
        select doc.data_doc, doc.tip_doc, doc.nr_doc, doc.partener, doc.emitent
        from doc
        where doc.data_doc between (select min(data_doc) from k) and (select max(data_doc) from k)
          and coalesce((doc.data_doc, doc.tip_doc, doc.nr_doc) in (select data_doc, tip_doc, nr_doc from k), false)
          and (select wide from g)
    ) d
    left join (select * from m limit 0) nm on true
) u
