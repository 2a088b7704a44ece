-- The period row: the period of the last account-sheet search. The client
-- writes data_incep/data_sf and commits, then runs the ledger statement,
-- possibly over another server connection; the ledger views read the period
-- from here and from nowhere else. The row is shared by every client of the
-- company.
--
-- At most one row: the views join every row of this table, so a second row
-- would repeat every ledger line. The unique index on a constant allows one.

create table data_list (
    data_incep       date not null,
    data_sf          date,
    data_incep_f     date,
    data_sf_f        date,
    data_incep_bal   date,
    data_sf_bal      date,
    moneda_raportare varchar(3),
    curs_raportare   double precision
);

create unique index data_list_one_row on data_list ((true));

-- The period the ledger views read: a search's own period where the client
-- set it in the search's transaction (wmorv.data_incep and wmorv.data_sf,
-- local to that transaction), otherwise the period row. Several operators
-- then search at once, each in its own period, without waiting for the row;
-- a client that sets nothing reads the period row as before. A setting
-- once set in a session reads as empty after its transaction, hence nullif.
-- The client looks this view up by name to know it may release the row
-- before it reads the ledger.
create view data_list_perioada as
select coalesce(nullif(current_setting('wmorv.data_incep', true), '')::date, d.data_incep) as data_incep,
       case when nullif(current_setting('wmorv.data_incep', true), '') is null then d.data_sf
            else nullif(current_setting('wmorv.data_sf', true), '')::date end as data_sf
from data_list d;
