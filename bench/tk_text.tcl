# A read-only Tk text widget, the peer of the program's text view in bench/scroll_ratio.py:
# wish bench/tk_text.tcl FILE WIDTHxHEIGHT. As in the program's window, a menu bar and both scroll
# bars take their share of the window. Down and Up scroll the view by one line, as they do in the
# program's view (Tk's own binding moves the insert cursor instead).
lassign $argv path size
lassign [split $size x] width height
wm title . "Tk text"
menu .menu
foreach item {File Search Configuration {Group Control} Kiv-Control Help} {
    .menu add cascade -label $item -menu .menu.m[incr n]
    menu .menu.m$n -tearoff 0
}
. configure -menu .menu
set f [open $path]
fconfigure $f -translation auto
set lines [read $f]
close $f
text .t -wrap none -font TkFixedFont -xscrollcommand {.h set} -yscrollcommand {.v set} -borderwidth 0 \
    -highlightthickness 0
scrollbar .v -command {.t yview}
scrollbar .h -orient horizontal -command {.t xview}
grid .t .v -sticky news
grid .h -sticky ew
grid rowconfigure . 0 -weight 1
grid columnconfigure . 0 -weight 1
.t insert end $lines
.t configure -state disabled
bind .t <Down> {.t yview scroll 1 units; break}
bind .t <Up> {.t yview scroll -1 units; break}
focus .t
# The window as large as the program's, menu bar included, which Tk's geometry leaves out.
update idletasks
wm geometry . ${width}x[expr {$height - [winfo reqheight .menu]}]+0+0
