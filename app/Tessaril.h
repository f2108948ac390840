// The program's entry, run once the framework is up.
#pragma once

void Tessaril();
