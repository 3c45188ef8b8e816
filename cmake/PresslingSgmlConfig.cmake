# The installed libraries of SGML for Pressling, as imported targets:
#   PresslingSgml::sg2prs7   the converter (<sg2prs7/export.h>)
#   PresslingSgml::vxtsenv   the environment (<vx/vxtsenv.h>)
#   PresslingSgml::vxeman    the entity manager (<vx/vxeman.h>)
#   PresslingSgml::vxsgml    the DTD parser (<vx/vxparser.h>)
#   PresslingSgml::vxsgex    the DTD writer (<vx/vxparser.h>)
# The headers are C, and compile as C++ too. The DTD parser and the DTD
# writer export the same names: a host loads them with dlopen (each with
# RTLD_LOCAL) from $<TARGET_FILE:...> rather than linking both. The event
# record and its codes are in <vx/EventRecord.h> and <vx/EventCodes.h>.
include("${CMAKE_CURRENT_LIST_DIR}/PresslingSgmlTargets.cmake")
