-- The operations an administrator gives on the account screen are offered there: every shipped
-- operation becomes grantable except the queries (everybody has them), the entries every user
-- already has or none but the system administrator opens, and the entries that open nothing.
-- An operation the office added itself, or one already made grantable, is left as it is.
UPDATE OPERACAO SET OPER_INTERIOR = 'S'
  WHERE OPER_COD BETWEEN 1 AND 143
    AND (OPER_INTERIOR IS NULL OR OPER_INTERIOR = 'N')
    AND OPER_TIPO <> '3'
    AND OPER_PROGRAMA NOT IN (
      'TABOPER01', 'ALTANOSEMMAT',
      'USERSESSAO', 'ROCARSENHA1', 'ENVIAREMAIL',
      'FINCCONSULTA', 'FINCCONELEMDESP', 'FINCCONMENS', 'FINCCONPREVREC', 'FINCCONRECDESP',
      'FINCRELATORIO', 'FINCRELELEM', 'FINCRELMENS', 'FINCRELRECPREV', 'FINCELEMDESP',
      'TABCENTRO01', 'CADCOORD01', 'INTERCOPARQP', 'USERTRANSF');
