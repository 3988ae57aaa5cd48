-- An account always has a level: an account left without one is kept, inactive, at the lowest
-- level (department secretariat), so that it can never be taken for an administrator.
UPDATE USUARIO SET USER_NIVEL = 4, USER_ATIVO = 'N' WHERE USER_NIVEL IS NULL;
ALTER TABLE USUARIO ALTER USER_NIVEL SET NOT NULL;

-- The mark of a complete sample institution, written by its last statement.
CREATE TABLE ZEPO_AMOSTRA (
  AMO_ESCALA VARCHAR(10) NOT NULL,
  AMO_DATA   TIMESTAMP DEFAULT CURRENT_TIMESTAMP NOT NULL
);
