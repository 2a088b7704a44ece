-- What a superuser sets for the program's account on each server (directory
-- and company servers), once the role ulv exists; run again at will.
-- The sign-in sends the operator's password (or its digest) to the company
-- server as a statement parameter. A server that logs statements
-- (log_statement, log_min_duration_statement) would write it into the log
-- with them; with log_parameter_max_length at 0 it logs no parameter of
-- ulv's statements, and only a superuser may change that. The second keeps
-- the parameters of a failed statement out of the log as well, whatever the
-- server's own setting.
do $$ begin
    if current_setting('server_version_num')::int >= 130000 then
        alter role ulv set log_parameter_max_length = 0;
        alter role ulv set log_parameter_max_length_on_error = 0;
    end if;
end $$;
