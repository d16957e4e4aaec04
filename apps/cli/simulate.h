// `kilowatt simulate [--hours N] [--strategy S] [--csv FILE] [--chart FILE.svg|FILE.html] [--seed S]`:
// an automated player plays N hours of game time on the real game scene, event by event, and
// the run is written as a CSV and a chart.
#pragma once

int SimulateCommand(int argc, char** argv);
