-- The ledger benchmark's third company shape: bench.scale million journal
-- lines over three years (2023-2025), posted in registration order, most of
-- them on one analytic account, and documents dated anywhere in the year of
-- their lines' registration, so that the journal's order tells nothing of
-- the documents' key order. Fixed seed. At scale 1:
--   4111  one analytic account of 600,000 lines (about 200,000 registered in
--         2025), about two lines per document: the largest account is most
--         of the company's movements
--   401   50 suppliers, 60,000 lines: a mid-sized account
--   1001, 5311, 8011  3 analytic accounts and 300 lines each: small accounts
--         sorting first, in the middle and last
--   97 more synthetic accounts of 20 analytic accounts, the rest of the lines
-- One line in a hundred has 472 / .Upgrade as its corresponding account, and
-- its document carries subscription lines; one document in five is missing.
-- The benchmark leaves this company at the server's default work_mem.

select setseed(0.61);

create temporary table syn as
select (1010 + 70 * k)::varchar(7) as conts, 20 as n_analytic,
       (3495 + (k < 85)::int) * current_setting('bench.scale')::int as n_lines
from generate_series(0, 96) k
union all select '401', 50, 60000 * current_setting('bench.scale')::int
union all select '4111', 1, 600000 * current_setting('bench.scale')::int
union all select '1001', 3, 300
union all select '5311', 3, 300
union all select '8011', 3, 300;

insert into jurnal (data_reg_jurnal, data_doc, tip_doc, nr_doc, conts, conta, moneda, dbcr, valoare, curs,
                    valoare_lei, conts_coresp, conta_coresp, explicatie)
select d, dd, tip, nr, conts, conta, moneda, dbcr, valoare, curs, round(valoare * curs, 2),
       case when r < 0.01 then '472' else '704' end,
       case when r < 0.01 then '.Upgrade' else 'V' || floor(r * 50)::int end,
       'Operatiune ' || nr
from (
    select x.*,
           -- A document's lines share its year, date and type; each line is
           -- registered on a day of its own in that year.
           make_date(2023 + (hashtext(x.nr || 'y') & 1048575) % 3, 1, 1) + floor(random() * 365)::int as d,
           make_date(2023 + (hashtext(x.nr || 'y') & 1048575) % 3, 1, 1) + (hashtext(x.nr) & 1048575) % 365 as dd,
           (array['FACT', 'CHIT', 'OP', 'NC'])[1 + (hashtext(x.nr || 't') & 1048575) % 4] as tip,
           case when a % 10 = 0 and conts <> '4111' then 'EUR' else 'RON' end as moneda,
           case when a % 10 = 0 and conts <> '4111' then 4.9735 else 1 end as curs,
           'A' || lpad(a::text, 5, '0') as conta
    from (
        select s.conts, s.conts || '-' || floor(g / 2.0)::int as nr,
               case when random() < 0.55 then 'DB' else 'CR' end as dbcr,
               round((random() * 5000)::numeric, 2) as valoare,
               floor(random() * s.n_analytic)::int as a,
               random() as r
        from syn s, generate_series(1, s.n_lines) g
    ) x
) y
order by d, nr;

insert into conts (conts, den_conts)
select conts, 'Cont ' || conts from syn;

insert into conta (conts, conta, moneda, den_conta)
select distinct conts, conta, moneda, 'Analitic ' || conts || '.' || conta from jurnal;

insert into conta_sold_initial (conts, conta, moneda, data_sold, sold_db, sold_cr, sold_db_lei, sold_cr_lei)
select conts, conta, moneda, date '2023-01-01', b, 0, round(b * case moneda when 'EUR' then 4.9 else 1 end, 2), 0
from (select conts, conta, moneda, round((random() * 1000)::numeric, 2) as b from conta) c;

insert into doc (data_doc, tip_doc, nr_doc, partener, emitent)
select distinct data_doc, tip_doc, nr_doc, 'Partener ' || nr_doc, 'operator' || (length(nr_doc) % 4)
from jurnal
where hashtext(nr_doc || tip_doc) % 5 <> 0;

insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, conts_venit, conta_venit, data_incep, data_sf)
select data_doc, tip_doc, nr_doc, scv,
       case scv when 1 then 'Abonament Basic' else 'Abonament Upgrade' end, '472', '.Upgrade',
       data_doc + scv, data_doc + 365
from (select distinct data_doc, tip_doc, nr_doc from jurnal where conts_coresp = '472') j,
     generate_series(1, 3) scv;

delete from data_list;
insert into data_list (data_incep, data_sf) values (date '2025-01-01', date '2025-12-31');
