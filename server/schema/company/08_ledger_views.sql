-- The two views behind the analytic account sheet. The client sends the
-- ledger statement with the synthetic account only; the period comes from the
-- period row of data_list, which the client writes just before, or from the
-- search's own transaction (data_list_perioada), so the views join that
-- rather than take a parameter.
--
-- Column types are part of the contract: the statement stacks these columns
-- under literals cast to varchar(7), varchar(15), varchar(25) and
-- varchar(100), and a column whose length differs would reach the client as
-- long text and be refused. conts, conta and moneda have the same type in both
-- views for the same reason.
--
-- Neither view aggregates across accounts or numbers rows, so a condition on
-- conts or conta is pushed down to the journal's indexes and one synthetic
-- account is answered without reading the rest of the company.

-- Opening balances: one row per analytic account opened in the books by the
-- first day of the period (conta_deschidere), with its balance at the start
-- of data_incep: the taken-over balance plus every line registered before
-- that day, that is the monthly totals of the months before the period's
-- month (jurnal_sold_luna) and the lines of that month before data_incep.
-- The balance is reported on its side, the other side 0, in the account's
-- currency and in lei separately (they can differ in sign after exchange
-- differences).
--
-- The two sums are joined to the register by its whole key, so a query that
-- only counts rows leaves them out, and a condition on conts reaches the
-- totals' and the journal's indexes through the join.
create view view_conta_sold_per_incep as
select d.conts,
       d.conta,
       d.moneda,
       p.data_incep,
       p.data_sf,
       greatest(coalesce(o.sold, 0) + coalesce(j.sold, 0), 0)::double precision              as sold_db,
       greatest(-(coalesce(o.sold, 0) + coalesce(j.sold, 0)), 0)::double precision           as sold_cr,
       greatest(coalesce(o.sold_lei, 0) + coalesce(j.sold_lei, 0), 0)::double precision      as sold_db_lei,
       greatest(-(coalesce(o.sold_lei, 0) + coalesce(j.sold_lei, 0)), 0)::double precision   as sold_cr_lei
from conta_deschidere d
join data_list_perioada p on d.data_deschidere <= p.data_incep
left join (
    select conts, conta, moneda, data_sold,
           sold_db - sold_cr         as sold,
           sold_db_lei - sold_cr_lei as sold_lei
    from conta_sold_initial
) o on o.conts = d.conts and o.conta = d.conta and o.moneda = d.moneda
   and o.data_sold <= p.data_incep
left join (
    select conts, conta, moneda, sum(sold) as sold, sum(sold_lei) as sold_lei
    from (
        select m.conts, m.conta, m.moneda, m.sold, m.sold_lei
        from jurnal_sold_luna m
        join data_list_perioada pm on m.luna < date_trunc('month', pm.data_incep::timestamp)::date
        union all
        select j.conts, j.conta, j.moneda,
               case j.dbcr when 'DB' then j.valoare else -j.valoare end,
               case j.dbcr when 'DB' then j.valoare_lei else -j.valoare_lei end
        from jurnal j
        join data_list_perioada pj on j.data_reg_jurnal >= date_trunc('month', pj.data_incep::timestamp)::date
                         and j.data_reg_jurnal < pj.data_incep
    ) s
    group by conts, conta, moneda
) j on j.conts = d.conts and j.conta = d.conta and j.moneda = d.moneda;

-- Movements: every journal line registered from data_incep to data_sf, both
-- included (a period row without an end runs on), its amount on its side.
create view view_contab_rulaj_reg_per as
select j.data_reg_jurnal,
       j.data_doc,
       j.tip_doc,
       j.nr_doc,
       j.conts,
       j.conta,
       j.moneda,
       case when j.dbcr = 'DB' then j.valoare::double precision end     as valoare_db,
       case when j.dbcr = 'CR' then j.valoare::double precision end     as valoare_cr,
       j.curs::double precision                                         as curs,
       case when j.dbcr = 'DB' then j.valoare_lei::double precision end as valoare_db_lei,
       case when j.dbcr = 'CR' then j.valoare_lei::double precision end as valoare_cr_lei,
       j.dbcr,
       j.conts_coresp,
       j.conta_coresp,
       j.explicatie,
       p.data_incep,
       p.data_sf
from jurnal j
join data_list_perioada p on j.data_reg_jurnal >= p.data_incep
                and j.data_reg_jurnal <= coalesce(p.data_sf, 'infinity'::date);

-- The number of rows view_contab_rulaj_reg_per gives for each synthetic
-- account in the period, from the per-day counts the journal's triggers keep
-- (jurnal_linii_zi), without reading the journal. It must follow the
-- movement view's period rule exactly. The ledger statement uses it, where
-- it exists, to number an account's rows after those of the accounts before
-- it; a company database without it is counted through the movement view.
create view view_contab_rulaj_numar_per as
select z.conts,
       sum(z.nr_linii)::bigint as nr_linii
from jurnal_linii_zi z
join data_list_perioada p on z.data_reg_jurnal >= p.data_incep
                and z.data_reg_jurnal <= coalesce(p.data_sf, 'infinity'::date)
group by z.conts;
