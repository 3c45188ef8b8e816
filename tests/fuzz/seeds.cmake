# The seeds that are made at build time, beside the committed ones of
# corpus/: LGC and mapping files built from the test tree's descriptions,
# binary event files that dtd2evt makes of DTDs, and pieces of Debian's DTDs,
# documents, declarations and catalogs where their packages put them (a file
# that is not installed is left out).
#   cmake -DSOURCE=... -DOUT=... -DLGCBUILD=... -DMAPBUILD=... -DDTD2EVT=... -P seeds.cmake

file(REMOVE_RECURSE ${OUT})
foreach(target lgc mapping event_file dtd prolog instance catalog html_tables)
  file(MAKE_DIRECTORY ${OUT}/${target})
endforeach()

# Writes the file cut into pieces of at most `size` bytes, so that no seed
# makes every input of the run that long.
function(seed_pieces target path name size)
  if(NOT EXISTS ${path})
    return()
  endif()
  file(SIZE ${path} length)
  set(offset 0)
  set(piece 0)
  while(offset LESS length AND piece LESS 16)
    file(READ ${path} text OFFSET ${offset} LIMIT ${size})
    file(WRITE ${OUT}/${target}/${name}-${piece} "${text}")
    math(EXPR offset "${offset} + ${size}")
    math(EXPR piece "${piece} + 1")
  endwhile()
endfunction()

function(seed_copy target path name)
  if(EXISTS ${path})
    file(COPY_FILE ${path} ${OUT}/${target}/${name})
  endif()
endfunction()

# LGC files, from the sample's, the fixtures' and the builder's descriptions.
file(GLOB golden ${SOURCE}/tests/builders/lgc/golden/*.desc)
foreach(description ${SOURCE}/samples/memo/memo.desc ${SOURCE}/tests/fixtures/cals/cals.lgc.txt
                    ${SOURCE}/tests/fuzz/fixtures/html_tables.lgc.txt ${golden})
  get_filename_component(name ${description} NAME_WE)
  execute_process(COMMAND ${LGCBUILD} ${description} ${OUT}/lgc/${name}.lgc
                  RESULT_VARIABLE failed OUTPUT_QUIET)
  if(failed)
    message(FATAL_ERROR "lgcbuild refused ${description}")
  endif()
endforeach()

# Mapping files, likewise.
foreach(description ${SOURCE}/samples/memo/memo.mapdesc ${SOURCE}/tests/fixtures/cals/cals.map.txt
                    ${SOURCE}/tests/fixtures/mapping/golden.txt ${SOURCE}/tests/fuzz/fixtures/html_tables.map.txt)
  get_filename_component(name ${description} NAME_WE)
  execute_process(COMMAND ${MAPBUILD} build ${description} ${OUT}/mapping/${name}.map
                  RESULT_VARIABLE failed OUTPUT_QUIET)
  if(failed)
    message(FATAL_ERROR "mapbuild refused ${description}")
  endif()
endforeach()

# Event files of the committed DTD seeds and of Debian's DTDs. dtd2evt writes
# the events it has also when the parser reports errors.
set(html /usr/share/sgml/html/dtd)
set(debian_dtds ${html}/html.dtd ${html}/html-3.2.dtd ${html}/4.01/strict.dtd
                /usr/share/sgml/dtd/linuxdoc.dtd /usr/share/sgml/docbook/dtd/4.1/cals-tbl.dtd)
file(GLOB dtd_seeds ${SOURCE}/tests/fuzz/corpus/dtd/*.dtd)
foreach(dtd ${dtd_seeds} ${debian_dtds})
  if(EXISTS ${dtd})
    get_filename_component(directory ${dtd} DIRECTORY)
    get_filename_component(name ${directory} NAME)
    get_filename_component(stem ${dtd} NAME_WE)
    set(event_file ${OUT}/event_file/${name}-${stem}.evt)
    execute_process(COMMAND ${DTD2EVT} ${dtd} ${event_file} OUTPUT_QUIET ERROR_QUIET)
    if(EXISTS ${event_file})
      file(SIZE ${event_file} size)
      if(size GREATER 65536)
        file(REMOVE ${event_file})
      endif()
    endif()
  endif()
endforeach()

# DTD text: Debian's DTDs and modules in pieces.
foreach(dtd ${debian_dtds} ${html}/4.01/loose.dtd /usr/share/sgml/docbook/dtd/4.1/dbpoolx.mod
            /usr/share/sgml/docbook/dtd/4.1/dbhierx.mod)
  get_filename_component(name ${dtd} NAME)
  seed_pieces(dtd ${dtd} ${name} 4000)
endforeach()

# Prologs: Debian's documents, and its SGML declarations before a doctype.
set(examples /usr/share/doc/sgml-data/examples)
set(documents ${examples}/html-4.01.html ${examples}/html-4.01-transitional.html
              /usr/share/doc/man-db/examples/manpage.example.sgml /usr/share/doc/docbook/examples/docbk45.sgml
              /usr/share/doc/linuxdoc-tools/example/example-tr.sgml)
foreach(document ${documents})
  get_filename_component(name ${document} NAME)
  seed_copy(prolog ${document} ${name})
  seed_pieces(instance ${document} ${name} 4000)
endforeach()
foreach(declaration /usr/share/sgml/docbook/dtd/4.1/docbook.dcl ${html}/4.01/HTML4.decl
                    ${html}/html-3.2.decl /usr/share/sgml/declaration/xml.dcl)
  if(EXISTS ${declaration})
    get_filename_component(name ${declaration} NAME)
    file(READ ${declaration} text)
    file(WRITE ${OUT}/prolog/${name} "${text}<!DOCTYPE d SYSTEM>\n")
  endif()
endforeach()
seed_copy(html_tables ${examples}/html-4.01.html html-4.01.html)

# Catalogs as Debian's packages write them.
foreach(catalog /etc/sgml/catalog ${html}/catalog /usr/share/sgml/dtd/catalog
                /usr/share/sgml/docbook/dtd/4.1/catalog
                /usr/share/sgml/entities/sgml-iso-entities-8879.1986/catalog)
  string(REPLACE "/" "_" name ${catalog})
  seed_copy(catalog ${catalog} ${name})
endforeach()
