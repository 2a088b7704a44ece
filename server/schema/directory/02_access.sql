-- The account ulv signs every client in, and its password ships with every
-- client: it reads the directory and changes nothing. The directory's
-- administrator, who owns the table, keeps it.
-- Servers before 15 let everybody create objects in the schema public.
revoke create on schema public from public;
revoke all on m_firma from public;
-- Nobody but the owner makes temporary objects here. The program names the
-- objects it reads without a schema, and a session looks in its temporary
-- schema first: behind a connection pooler that hands one server session to
-- one operator after another, a temporary `m_firma` made by anyone holding
-- ulv's password would stand in for the real one in the next operator's
-- sign-in and send it to a host of their choosing. (PUBLIC has this right by
-- default.)
do $$ begin
    execute format('revoke temporary on database %I from public', current_database());
end $$;
grant select on m_firma to ulv;
