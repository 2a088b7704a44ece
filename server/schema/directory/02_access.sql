-- The account ulv signs every client in, and its password ships with every
-- client: it reads the directory and changes nothing. The directory's
-- administrator, who owns the table, keeps it.
-- Servers before 15 let everybody create objects in the schema public.
revoke create on schema public from public;
revoke all on m_firma from public;
grant select on m_firma to ulv;
