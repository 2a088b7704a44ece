-- The analytic account sheet for the synthetic account in pConts, over the
-- period held in the period row (the views read it from data_list).
--
-- The server reads, orders and completes the chosen account's rows; the
-- running columns (the balance and its side, the turnovers, nr_crt) are
-- added by the client as the rows arrive in this order, with the server's
-- own arithmetic. So nr_crt here is the count of the rows of the period
-- that belong to the accounts sorting before the chosen one, the same on
-- every row; the client adds the row's position. "conts <" compares with
-- the collation of conts, the one the rows are ordered by. The movements
-- before it are counted from view_contab_rulaj_numar_per (per-account
-- counts, so a small account does not pay for the whole company); where the
-- company database has no such view, or does not let us read it, the client
-- sends this text with that count taken through the movement view instead
-- (it looks the view up once per connection).
--
-- Rows equal on the five ordering keys (conts is fixed) are ordered further
-- by every other column that reaches the result from the views, so that
-- repeated searches list them alike; rows equal on all of them are equal in
-- every column the client sums.
--
-- Each movement finds its document by the document's key before the rows
-- are sorted, while they come in the journal's own order: the probes then
-- fall on neighbouring pages, where probing the sorted rows would jump.
-- Where the key also carries the partner and the operator (the reference
-- schema's does), a probe reads the index alone. The look-up is a lateral
-- sub-query the server cannot fold into a join, so it stays one probe per
-- movement whatever the server estimates of the account's size: a hash join
-- chosen on a low estimate reads and hashes every document of the company.
-- A company database whose doc has no index on that key (or one that the
-- movements' key types cannot use) would scan doc once per movement: the
-- client sends it this text with a plain join instead, and the server
-- chooses.
-- The subscription look-up runs after the sort, for the few rows that can
-- match.
select a.conts,
       a.conta,
       a.moneda,
       a.data_doc,
       a.tip_doc,
       a.nr_doc,
       a.valoare_db,
       a.valoare_cr,
       a.curs,
       a.valoare_db_lei,
       a.valoare_cr_lei,
       a.conts_coresp,
       a.conta_coresp,
       a.explicatie,
       a.sold_db,
       a.sold_cr,
       a.sold_db_lei,
       a.sold_cr_lei,
       a.data_incep,
       a.data_sf,
       (select count(*) from view_conta_sold_per_incep where conts < :pConts)
       + (select cast(coalesce(sum(nr_linii), 0) as bigint) from view_contab_rulaj_numar_per where conts < :pConts)
       as nr_crt,
       a.partener,
       a.emitent,
       doc_poz.data_incep_abonament,
       doc_poz.data_sf_abonament,
       a.nr_miscare
from (
    select *
    from (
        select cast(null as date) as data_doc,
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
               cast(null as bigint) as nr_miscare
        from view_conta_sold_per_incep
        where conts = :pConts
        union all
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
               r.data_sf,
               cast(null as double precision) as sold_db,
               cast(null as double precision) as sold_cr,
               cast(null as double precision) as sold_db_lei,
               cast(null as double precision) as sold_cr_lei,
               doc.partener,
               doc.emitent,
               r.nr_miscare
        -- Each movement numbered before it meets its documents: the rows of
        -- one movement with several documents carry one number, which the
        -- client gives them all as their nr_crt and running values.
        from (select r.*, row_number() over () as nr_miscare
              from view_contab_rulaj_reg_per r
              where r.conts = :pConts) r
        -- Every document of the movement's key, as a join would give, with
        -- doc's columns in scope as a join has them; the offset keeps the
        -- sub-query from being folded into a join.
        left outer join lateral (select doc.* from doc where doc.data_doc = r.data_doc and doc.tip_doc = r.tip_doc and doc.nr_doc = r.nr_doc offset 0) doc on true
    ) u
    order by conta, data_doc nulls first, tip_doc, nr_doc,
             conts_coresp, conta_coresp, explicatie, moneda, valoare_db, valoare_cr, valoare_db_lei,
             valoare_cr_lei, curs, sold_db, sold_cr, sold_db_lei, sold_cr_lei, nr_miscare
    -- Keeps the sort below the look-ups.
    offset 0
) a
left outer join lateral (
    select data_incep as data_incep_abonament,
           data_sf as data_sf_abonament
    from doc_poz
    where data_doc = a.data_doc
      and tip_doc = a.tip_doc
      and nr_doc = a.nr_doc
      -- Only a movement whose counter account is 472 / .Upgrade can match:
      -- the other rows skip the look-up.
      and a.conts_coresp = '472'
      and a.conta_coresp = '.Upgrade'
      and conts_venit = '472'
      and conta_venit = '.Upgrade'
      and articol = 'Abonament Upgrade'
    order by scv
    limit 1
) doc_poz
    on true
order by a.conta, a.data_doc nulls first, a.tip_doc, a.nr_doc,
         a.conts_coresp, a.conta_coresp, a.explicatie, a.moneda, a.valoare_db, a.valoare_cr, a.valoare_db_lei,
         a.valoare_cr_lei, a.curs, a.sold_db, a.sold_cr, a.sold_db_lei, a.sold_cr_lei, a.nr_miscare
