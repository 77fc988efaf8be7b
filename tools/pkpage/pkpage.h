#pragma once

#include <QStringList>
#include <cstdio>

// pkpage: page files from the command line.
//
//   pkpage dump FILE                 the page in text form on standard output
//   pkpage build TEXTFILE -o FILE    the binary page from its text form
//   pkpage check FILE                loads the page as the viewer does, without running it,
//                                    and prints every read error, one a line
//   pkpage render FILE -o PNG [--bus IMAGE] [--cycles N]
//                                    runs the page on the simulated bus (IMAGE, else $KIVO_SIM,
//                                    else bus.json next to the page) for N poll cycles (by
//                                    default until every request has been answered twice) and
//                                    draws it into PNG without a screen; read errors go to
//                                    standard error
//
// Exit status: 0 done, 1 the file could not be read or written, 2 wrong arguments.
int runPkPage(const QStringList &arguments, FILE *out, FILE *err);
