// `kilowatt run SCRIPT [--store PATH]`: plays a script of steps against the real scenes.
#pragma once

int RunScriptCommand(int argc, char** argv);
