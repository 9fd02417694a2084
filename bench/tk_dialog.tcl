# A plain Tk dialog, the peer of the program's first window in bench/desktop_ratio.py: a title, a
# line of text and an OK button.
wm title . "Tk dialog"
label .text -text "The configuration file is saved." -padx 20 -pady 16
button .ok -text OK -width 8 -command exit
pack .text .ok -pady 6
