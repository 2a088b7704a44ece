-- Directory of companies: where each company's accounting database lives and
-- how its operator passwords are kept. The client reads it once per sign-in,
-- by company name, and uses the first row returned.

create table m_firma (
    nume_firma   varchar(200) not null,
    ip           text,
    port         integer,
    db_name      text,
    activ        boolean,
    m_site       boolean not null default false,
    -- 'HashSHA2': operator_parola in the company database holds the SHA-256
    -- digest of the password (64 lower-case hex digits); anything else: the
    -- password as typed.
    pw_hash_type varchar(23)
);

-- One row per company name: the sign-in takes the first row a name gives,
-- so a second row of the same name would let whoever added it choose where
-- that company's operators send their passwords. The key also keeps the
-- look-up by name cheap.
alter table m_firma add constraint m_firma_nume_firma_key unique (nume_firma);
