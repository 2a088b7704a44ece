-- What the shared account ulv may do in a company database. Its password
-- ships with every client, so it reads only what the program reads and
-- writes only the period row; the company's administrator owns every object.
-- The ledger views read the journal and the totals with their owner's
-- rights, so ulv needs no right on those tables.
-- Servers before 15 let everybody create objects in the schema public.
revoke create on schema public from public;
revoke all on all tables in schema public from public;
-- Nobody but the owner makes temporary objects here. The program names the
-- objects it reads without a schema, and a session looks in its temporary
-- schema first: behind a connection pooler that hands one server session to
-- one operator after another, a temporary `emitent`, `data_list` or
-- `view_contab_rulaj_reg_per` made by anyone holding ulv's password would
-- stand in for the real one in the next operator's sign-in or search.
-- (PUBLIC has this right by default.)
do $$ begin
    execute format('revoke temporary on database %I from public', current_database());
end $$;
grant select on emitent, aplicatie_mob, aplicatie_mob_emitent, eu, conts, conta, doc, doc_poz,
    view_conta_sold_per_incep, view_contab_rulaj_reg_per, view_contab_rulaj_numar_per, data_list_perioada
    to ulv;
-- The period row: read, written, added when the table has none, and locked
-- by a search for its length (a table lock that needs the right to update).
grant select, insert, update on data_list to ulv;
