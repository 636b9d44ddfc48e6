r = Not True
