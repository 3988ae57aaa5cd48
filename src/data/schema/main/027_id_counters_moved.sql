-- Every id generator and counter row past the rows the database already holds.
EXECUTE PROCEDURE AJUSTA_NUMERADORES;
