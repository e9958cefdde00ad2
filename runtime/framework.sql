-- The rows of framework.db: which PureBasic function belongs to which library of the
-- JavaScript framework (the object "c" + LibraryName in js/), and which library constants
-- the framework provides (members of cConstants). Every row has a working member there.
CREATE TABLE Libraries (LibraryName TEXT, FunctionName TEXT);
CREATE TABLE Constants (Constant TEXT);

INSERT INTO Libraries VALUES ('String', 'Asc');
INSERT INTO Libraries VALUES ('String', 'Bin');
INSERT INTO Libraries VALUES ('String', 'Chr');
INSERT INTO Libraries VALUES ('String', 'CountString');
INSERT INTO Libraries VALUES ('String', 'FindString');
INSERT INTO Libraries VALUES ('String', 'Hex');
INSERT INTO Libraries VALUES ('String', 'InsertString');
INSERT INTO Libraries VALUES ('String', 'LCase');
INSERT INTO Libraries VALUES ('String', 'Left');
INSERT INTO Libraries VALUES ('String', 'Len');
INSERT INTO Libraries VALUES ('String', 'LSet');
INSERT INTO Libraries VALUES ('String', 'LTrim');
INSERT INTO Libraries VALUES ('String', 'Mid');
INSERT INTO Libraries VALUES ('String', 'RemoveString');
INSERT INTO Libraries VALUES ('String', 'ReplaceString');
INSERT INTO Libraries VALUES ('String', 'ReverseString');
INSERT INTO Libraries VALUES ('String', 'Right');
INSERT INTO Libraries VALUES ('String', 'RSet');
INSERT INTO Libraries VALUES ('String', 'RTrim');
INSERT INTO Libraries VALUES ('String', 'Space');
INSERT INTO Libraries VALUES ('String', 'Str');
INSERT INTO Libraries VALUES ('String', 'StrD');
INSERT INTO Libraries VALUES ('String', 'StrF');
INSERT INTO Libraries VALUES ('String', 'StringField');
INSERT INTO Libraries VALUES ('String', 'Trim');
INSERT INTO Libraries VALUES ('String', 'UCase');
INSERT INTO Libraries VALUES ('String', 'Val');
INSERT INTO Libraries VALUES ('String', 'ValD');
INSERT INTO Libraries VALUES ('String', 'ValF');

INSERT INTO Libraries VALUES ('Math', 'Abs');
INSERT INTO Libraries VALUES ('Math', 'ACos');
INSERT INTO Libraries VALUES ('Math', 'ASin');
INSERT INTO Libraries VALUES ('Math', 'ATan');
INSERT INTO Libraries VALUES ('Math', 'Cos');
INSERT INTO Libraries VALUES ('Math', 'Exp');
INSERT INTO Libraries VALUES ('Math', 'Int');
INSERT INTO Libraries VALUES ('Math', 'Log');
INSERT INTO Libraries VALUES ('Math', 'Log10');
INSERT INTO Libraries VALUES ('Math', 'Mod');
INSERT INTO Libraries VALUES ('Math', 'Pow');
INSERT INTO Libraries VALUES ('Math', 'Random');
INSERT INTO Libraries VALUES ('Math', 'Round');
INSERT INTO Libraries VALUES ('Math', 'Sign');
INSERT INTO Libraries VALUES ('Math', 'Sin');
INSERT INTO Libraries VALUES ('Math', 'Sqr');
INSERT INTO Libraries VALUES ('Math', 'Tan');

INSERT INTO Libraries VALUES ('Sort', 'SortArray');
INSERT INTO Libraries VALUES ('Sort', 'RandomizeArray');
INSERT INTO Libraries VALUES ('Sort', 'RandomizeList');

INSERT INTO Libraries VALUES ('Common', 'Read');
INSERT INTO Libraries VALUES ('Common', 'Restore');
INSERT INTO Libraries VALUES ('Common', 'End');

INSERT INTO Libraries VALUES ('Map', 'AddMapElement');
INSERT INTO Libraries VALUES ('Map', 'FindMapElement');
INSERT INTO Libraries VALUES ('Map', 'MapKey');
INSERT INTO Libraries VALUES ('Map', 'MapSize');

INSERT INTO Constants VALUES ('PB_Sort_Ascending');
INSERT INTO Constants VALUES ('PB_Sort_Descending');
INSERT INTO Constants VALUES ('PB_Sort_NoCase');
INSERT INTO Constants VALUES ('PB_String_CaseSensitive');
INSERT INTO Constants VALUES ('PB_String_NoCase');
INSERT INTO Constants VALUES ('PB_Round_Down');
INSERT INTO Constants VALUES ('PB_Round_Up');
INSERT INTO Constants VALUES ('PB_Round_Nearest');
INSERT INTO Constants VALUES ('PB_Byte');
INSERT INTO Constants VALUES ('PB_Word');
INSERT INTO Constants VALUES ('PB_Long');
INSERT INTO Constants VALUES ('PB_Character');
INSERT INTO Constants VALUES ('PB_Quad');
INSERT INTO Constants VALUES ('PB_Integer');
INSERT INTO Constants VALUES ('PB_Ascii');
INSERT INTO Constants VALUES ('PB_Unicode');
