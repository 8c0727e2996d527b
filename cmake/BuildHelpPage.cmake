# Builds one help page: the page's source with the style all pages share put in at @HELP_STYLE@,
# so that each page stands alone wherever it is opened, and the style is written once.
#   cmake -DPAGE=<source page> -DSTYLE=<help.css> -DOUT=<built page> -P BuildHelpPage.cmake
file(READ "${PAGE}" page)
file(READ "${STYLE}" style)
string(FIND "${page}" "@HELP_STYLE@" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${PAGE} has no @HELP_STYLE@ line for the shared style")
endif()
string(REPLACE "@HELP_STYLE@\n" "${style}" page "${page}")
# Written beside and renamed, so an interrupted build leaves no half page.
file(WRITE "${OUT}.part" "${page}")
file(RENAME "${OUT}.part" "${OUT}")
