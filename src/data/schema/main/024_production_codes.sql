-- Production codes come from a generator: two workstations saving at once never take the same
-- code, and a save that rolls back leaves a gap instead of a code handed out twice.
CREATE SEQUENCE GEN_PRODCIENT;
