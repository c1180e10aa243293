// make-template-db: writes an empty database from an SQL schema file.
//   make-template-db <output.mdb> <schema.sql>
// The build uses it for the templates under Bin/Template (working, selection and output databases).
#include <cstdio>
#include <exception>

#include "ToolDb.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make-template-db <output.mdb> <schema.sql>\n");
    return 2;
  }
  try {
    std::string schema = qv::tools::ReadTextFile(argv[2]);
    qv::tools::ToolDb db(argv[1]);
    db.Exec("BEGIN");
    db.ExecScript(schema);
    db.Exec("COMMIT");
    db.Commit();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make-template-db: %s\n", e.what());
    return 1;
  }
  return 0;
}
