-- The knowledge areas' and cities' names in the web database are compared as in the main one,
-- ignoring case and accents (the domain comes from the previous step).
ALTER TABLE AREA ALTER COLUMN AREA_DESC TYPE D_NOME_80;
ALTER TABLE CIDADE ALTER COLUMN CID_DESC TYPE D_NOME_80;
